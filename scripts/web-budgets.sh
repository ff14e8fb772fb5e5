#!/bin/sh
# The browser build's budgets (a measurement, not a test): the download as a
# web server sends it (gzip -9 of index.wasm + index.js + index.data; budget
# 2 MiB), then the page's own figures from the phone and desktop runs of
# scripts/web-test.sh: time from navigation to the first menu frame (budget
# 1 s) and, in play, the frame rate and the share of each frame the game's
# frame kept the main thread busy (budget 25%; the browser's own drawing of
# the canvas is not in it).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
page=$root/build/web/web
[ -f "$page/index.js" ] || { echo "web-budgets: no web build (scripts/web.sh --no-serve)" >&2; exit 1; }
total=0
for f in index.wasm index.js index.data; do
    n=$(gzip -9c "$page/$f" | wc -c)
    echo "download $f: $(stat -c %s "$page/$f") bytes, $n compressed"
    total=$((total + n))
done
echo "figure download_compressed_bytes=$total (budget $((2 * 1024 * 1024)))"
"$root/scripts/web-test.sh" | grep '^figure'
