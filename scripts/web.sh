#!/usr/bin/env bash
# The game in the browser, from a fresh clone:
#
#   scripts/web.sh              install what is missing, build, serve on http://127.0.0.1:8080/
#   scripts/web.sh --no-serve   install and build only (build/web/web/ holds the page)
#
# Steps: the Debian packages of scripts/packages/web.txt; SDL2 built for the
# browser from Debian's source (scripts/web-sdl.sh, cached in
# ~/.cache/bubbles-web); puppeteer-core for the page's test (npm, into the
# same cache; it drives the installed chromium and downloads no browser);
# the native tool that draws the letters and icons (build/play); the "web"
# preset; then Python's static server on the page's folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
serve=1
[ "${1:-}" = "--no-serve" ] && serve=0
jobs=${BUBBLES_JOBS:-6}
cache=${BUBBLES_WEB_CACHE:-$HOME/.cache/bubbles-web}

scripts/deps.sh play web
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
    [ "$(id -u)" = 0 ] || { echo "web.sh: node and npm are missing (apt-get install nodejs npm)" >&2; exit 1; }
    apt-get install -y nodejs npm
fi
sdl=$(scripts/web-sdl.sh)

mkdir -p "$cache/npm"
if [ ! -d "$cache/npm/node_modules/puppeteer-core" ]; then
    (cd "$cache/npm" && PUPPETEER_SKIP_DOWNLOAD=1 npm install --no-audit --no-fund --loglevel=error puppeteer-core@22)
fi

# The letters and icons, drawn natively (the browser has no font rasteriser).
cmake --preset play >/dev/null
cmake --build build/play --target bubbles-web-assets -j "$jobs"
build/play/tools/bubbles-web-assets build/web-assets

emcmake cmake --preset web -DBUBBLES_WEB_ASSETS="$root/build/web-assets" -DBUBBLES_WEB_SDL2="$sdl" >/dev/null
cmake --build --preset web -j "$jobs"
echo "web.sh: the page is in build/web/web/"

if [ "$serve" = 1 ]; then
    echo "web.sh: serving http://127.0.0.1:8080/ (Ctrl-C ends it)"
    exec python3 -m http.server 8080 --bind 127.0.0.1 --directory build/web/web
fi
