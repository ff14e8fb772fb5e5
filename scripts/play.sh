#!/usr/bin/env bash
# Builds the game alone (optimised; no tests, benchmarks or tools) and starts
# it. Installs only the packages that building and running the game need
# (scripts/packages/play.txt), when they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh play
cmake --preset play >/dev/null
cmake --build --preset play -j "$(nproc)"
exec build/play/app/bubbles "$@"
