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
# The screenshot from the package's own build of the game.
cmake --build "$out/src/obj-$(dpkg-architecture -qDEB_HOST_GNU_TYPE)" --target bubbles-screenshot >/dev/null
cp "$out/src/obj-$(dpkg-architecture -qDEB_HOST_GNU_TYPE)/dist/screenshot.png" "$out/screenshot.png"
echo "Screenshot for the metadata: $out/screenshot.png"
