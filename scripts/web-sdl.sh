#!/bin/sh
# SDL2 for the browser, from Debian's own source package of the libsdl2 the
# desktop build uses, built with emscripten into a cache folder outside the
# work tree (nothing vendored). Emscripten's SDL2 port cannot be used here:
# it downloads its sources at build time.
#
#   scripts/web-sdl.sh            prints the install prefix (builds it once)
#
# BUBBLES_WEB_CACHE names the cache folder (default ~/.cache/bubbles-web).
set -eu
cache=${BUBBLES_WEB_CACHE:-$HOME/.cache/bubbles-web}
prefix=$cache/sdl2
if [ -f "$prefix/lib/libSDL2.a" ] && [ -f "$prefix/include/SDL2/SDL.h" ]; then
    echo "$prefix"
    exit 0
fi
command -v emcmake >/dev/null || { echo "web-sdl: emscripten is not installed (apt-get install emscripten)" >&2; exit 1; }
mkdir -p "$cache/src"
cd "$cache/src"
if ! ls -d libsdl2-*/ >/dev/null 2>&1; then
    # A deb-src copy of the machine's own sources, used for this fetch only:
    # the system's list is left alone.
    lists=$cache/apt
    mkdir -p "$lists/lists/partial" "$lists/sources.list.d"
    : > "$lists/sources.list"
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$f" ] && sed -n 's/^deb /deb-src /p' "$f" >> "$lists/sources.list"
    done
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] && sed 's/^Types: .*/Types: deb-src/' "$f" > "$lists/sources.list.d/$(basename "$f")"
    done
    opts="-o Dir::Etc::SourceList=$lists/sources.list -o Dir::Etc::SourceParts=$lists/sources.list.d -o Dir::State::Lists=$lists/lists"
    # shellcheck disable=SC2086
    apt-get $opts update >&2 || { echo "web-sdl: fetching the source package lists failed (apt-get update: is the mirror reachable?)" >&2; exit 1; }
    # shellcheck disable=SC2086
    apt-get $opts source --download-only libsdl2 >&2 || { echo "web-sdl: fetching Debian's SDL2 source failed (apt-get source libsdl2)" >&2; exit 1; }
    dpkg-source -x libsdl2_*.dsc >&2 || { echo "web-sdl: unpacking Debian's SDL2 source failed" >&2; exit 1; }
fi
src=$(ls -d "$cache"/src/libsdl2-*/ | head -n 1)
emcmake cmake -S "$src" -B "$cache/sdl2-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF >&2
cmake --build "$cache/sdl2-build" -j "${BUBBLES_JOBS:-6}" >&2
cmake --install "$cache/sdl2-build" >&2
echo "$prefix"
