#!/bin/sh
# The page's test in headless Chromium (tests/web/browser_test.js), phone
# and desktop viewports, against build/web/web/ served on a free loopback
# port. Skipped (exit 77) where the web build has not been made
# (scripts/web.sh --no-serve) or chromium, node or puppeteer-core is missing,
# so the test command never fails on a machine without the web build.
# Screenshots go to build/web/screenshots/.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
page=$root/build/web/web
modules=${BUBBLES_WEB_CACHE:-$HOME/.cache/bubbles-web}/npm/node_modules
[ -f "$page/index.js" ] || { echo "web-test: no web build (scripts/web.sh --no-serve makes it); skipped"; exit 77; }
command -v chromium >/dev/null || { echo "web-test: no chromium; skipped"; exit 77; }
command -v node >/dev/null || { echo "web-test: no node; skipped"; exit 77; }
[ -d "$modules/puppeteer-core" ] || { echo "web-test: no puppeteer-core (scripts/web.sh installs it); skipped"; exit 77; }
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$page" >/dev/null 2>&1 &
server=$!
trap 'kill $server 2>/dev/null' EXIT
for _ in 1 2 3 4 5 6 7 8 9 10; do
    python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/index.html')" 2>/dev/null && break
    sleep 0.3
done
out=$root/build/web/screenshots
rc=0
for mode in phone desktop; do
    NODE_PATH=$modules node "$root/tests/web/browser_test.js" "http://127.0.0.1:$port/index.html" "$out" "$mode" || rc=1
done
exit $rc
