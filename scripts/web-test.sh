#!/bin/sh
# The page's test in headless Chromium (tests/web/browser_test.js), phone
# and desktop viewports, against build/web/web/ served on a free loopback
# port, with the fake game server (BUBBLES_FAKE_SERVER names its binary;
# the test build's tools/fake-game-server) on its protocol ports: each
# viewport's page must send it its device report, through the browser's
# fetch across origins.
#
# Skipped (exit 77) where the web build has not been made (scripts/web.sh
# --no-serve) or chromium, node, puppeteer-core or the fake server is
# missing, so ctest on a machine without the web build passes; with
# BUBBLES_WEB_REQUIRED=1 (scripts/test.sh, which builds the page first)
# each of those is a failure instead. Screenshots go to build/web/screenshots/.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
page=$root/build/web/web
modules=${BUBBLES_WEB_CACHE:-$HOME/.cache/bubbles-web}/npm/node_modules
fake=${BUBBLES_FAKE_SERVER:-$root/build/asan/tools/fake-game-server}
missing() {
    if [ "${BUBBLES_WEB_REQUIRED:-0}" = 1 ]; then
        echo "web-test: $1; failed (the web test is required here)" >&2
        exit 1
    fi
    echo "web-test: $1; skipped"
    exit 77
}
[ -f "$page/index.js" ] || missing "no web build (scripts/web.sh --no-serve makes it)"
command -v chromium >/dev/null || missing "no chromium"
command -v node >/dev/null || missing "no node"
[ -d "$modules/puppeteer-core" ] || missing "no puppeteer-core (scripts/web.sh installs it)"
[ -x "$fake" ] || missing "no fake game server at $fake"

work=$(mktemp -d)
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$page" >/dev/null 2>&1 &
server=$!
# On a loopback address of its own (the game server's ports are fixed, and
# other tests' games ask the default http://localhost on them); the page is
# pointed at it by its address.
fake_address=${BUBBLES_FAKE_ADDRESS:-127.0.0.2}
"$fake" --address "$fake_address" --folder "$work" >"$work/fake.log" 2>&1 &
game_server=$!
trap 'kill $server $game_server 2>/dev/null; rm -rf "$work"' EXIT
for _ in 1 2 3 4 5 6 7 8 9 10; do
    python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/index.html')" 2>/dev/null &&
        grep -q "^fake game server on" "$work/fake.log" && break
    sleep 0.3
done
if ! kill -0 $game_server 2>/dev/null; then
    echo "web-test: the fake game server did not start: $(cat "$work/fake.log")" >&2
    exit 1
fi
out=$root/build/web/screenshots
rc=0
for mode in phone desktop; do
    before=$(grep -c "on 7538 (.*synctype updatedata" "$work/fake.log" || true)
    NODE_PATH=$modules node "$root/tests/web/browser_test.js" "http://127.0.0.1:$port/index.html?server=http://$fake_address/" "$out" "$mode" || rc=1
    reports=$(($(grep -c "on 7538 (.*synctype updatedata" "$work/fake.log" || true) - before))
    if [ "$reports" -gt 0 ]; then
        echo "ok   $mode: the device report reached the game server through fetch ($reports)"
    else
        echo "FAIL $mode: no device report reached the game server; it saw: $(tr '\n' ';' <"$work/fake.log")"
        rc=1
    fi
done
exit $rc
