#!/usr/bin/env bash
# Builds Bubbles with AddressSanitizer and UndefinedBehaviorSanitizer and runs
# every test, the browser build's page in headless Chromium among them.
# Installs what is missing first: the packages that the game needs, those
# the tests add and those of the browser build (scripts/packages/play.txt,
# test.txt, web.txt), node and puppeteer-core (scripts/web.sh --deps-only).
# The browser build (SDL2 for the browser, cached in ~/.cache/bubbles-web,
# and the "web" preset) runs beside the asan build; its log is
# build/web-build.log. A step that fails ends the run with one line saying
# which.
set -euo pipefail
cd "$(dirname "$0")/.."
fail() { echo "test.sh: $1" >&2; exit 1; }
scripts/deps.sh play test web || fail "installing the Debian packages failed (apt-get: is the mirror reachable?)"
scripts/web.sh --deps-only || fail "installing what the browser build needs failed (see the line above)"

mkdir -p build
scripts/web.sh --no-serve >build/web-build.log 2>&1 &
web=$!
trap 'kill $web 2>/dev/null || true' EXIT
cmake --preset asan
cmake --build --preset asan -j "$(nproc)"
if ! wait $web; then
    tail -n 20 build/web-build.log >&2
    fail "the browser build failed: $(grep -E '^(web.sh|web-sdl):' build/web-build.log | tail -n 1 || true) (build/web-build.log)"
fi
trap - EXIT
BUBBLES_WEB_REQUIRED=1 ctest --preset asan -j "$(nproc)"
