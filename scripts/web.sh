#!/usr/bin/env bash
# The game in the browser, from a fresh clone:
#
#   scripts/web.sh              install what is missing, build, serve on http://127.0.0.1:8080/
#   scripts/web.sh --no-serve   install and build only (build/web/web/ holds the page)
#   scripts/web.sh --deps-only  install only: the packages, node and puppeteer-core
#                               (scripts/test.sh, before it builds in parallel)
#
# A fetch from the network that fails (apt-get, npm, Debian's SDL2 source)
# ends the script with one line saying which.
# Steps: the Debian packages of scripts/packages/web.txt; SDL2 built for the
# browser from Debian's source (scripts/web-sdl.sh, cached in
# ~/.cache/bubbles-web); puppeteer-core for the page's test (npm, into the
# same cache; it drives the installed chromium and downloads no browser);
# the native tool that draws the letters and icons (build/play); the "web"
# preset; then Python's static server on the page's folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
serve=1 build=1
case "${1:-}" in
    --no-serve) serve=0 ;;
    --deps-only) serve=0 build=0 ;;
esac
jobs=${BUBBLES_JOBS:-6}
cache=${BUBBLES_WEB_CACHE:-$HOME/.cache/bubbles-web}
die() { echo "web.sh: $1" >&2; exit 1; }

scripts/deps.sh play web || die "installing the Debian packages of the browser build failed (apt-get: is the mirror reachable?)"
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
    [ "$(id -u)" = 0 ] || die "node and npm are missing (apt-get install nodejs npm)"
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends nodejs npm ||
        die "installing nodejs and npm failed (apt-get: is the mirror reachable?)"
fi

mkdir -p "$cache/npm"
if [ ! -d "$cache/npm/node_modules/puppeteer-core" ]; then
    (cd "$cache/npm" && PUPPETEER_SKIP_DOWNLOAD=1 npm install --no-audit --no-fund --loglevel=error puppeteer-core@22) ||
        die "npm could not fetch puppeteer-core (is the npm registry reachable?)"
fi
[ "$build" = 1 ] || exit 0
sdl=$(scripts/web-sdl.sh) || die "SDL2 for the browser could not be made (scripts/web-sdl.sh said why above)"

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
