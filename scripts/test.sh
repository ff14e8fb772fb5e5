#!/usr/bin/env bash
# Builds Bubbles with AddressSanitizer and UndefinedBehaviorSanitizer and runs
# every test. Installs the packages that the game needs and those the tests
# add (scripts/packages/play.txt and test.txt), when they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh play test
cmake --preset asan
cmake --build --preset asan -j "$(nproc)"
ctest --preset asan -j "$(nproc)"
