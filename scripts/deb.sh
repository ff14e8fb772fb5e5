#!/usr/bin/env bash
# Builds the Debian package of the game with Debian's own tools
# (dpkg-buildpackage, debhelper: debian/) and checks it with lintian.
# Installs the packages that building the game and the package need
# (scripts/packages/play.txt and deb.txt) when they are missing.
#
# Everything lands in build/deb/: the .deb, lintian's report, and the
# screenshot that the package's AppStream metadata shows (taken by the game;
# to be published at the address the metadata names).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh play deb
out=build/deb
rm -rf "$out"
mkdir -p "$out/src"
# A copy of the working tree: dpkg-buildpackage writes the package beside the
# source tree and leaves its build files in it.
tar --exclude=./build --exclude=./.git --exclude=./.cache -cf - . | tar -xf - -C "$out/src"
(cd "$out/src" && dpkg-buildpackage -b -us -uc -j"$(nproc)")
deb=$(ls "$out"/bubbles_*.deb)
echo "Built $deb"
lintian --fail-on error "$out"/bubbles_*.changes | tee "$out/lintian.txt"
echo "lintian: no error"
# The metadata's screenshot, taken by the packaged game from its installed
# tree (a while into the first level, on the headless backend).
tree=$out/src/debian/bubbles
"$tree/usr/games/bubbles" --headless --frames 900 --data-dir "$out/screenshot-data" --server http://127.0.0.1:9/ \
  --screenshot "$out/screenshot.png" >/dev/null 2>&1
rm -rf "$out/screenshot-data"
echo "Screenshot for the metadata: $out/screenshot.png"
