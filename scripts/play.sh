#!/usr/bin/env bash
# Builds Bubbles (optimised) and starts the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
exec build/release/app/bubbles "$@"
