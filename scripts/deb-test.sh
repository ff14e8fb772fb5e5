#!/usr/bin/env bash
# The built Debian package, unpacked into a throwaway root (dpkg -x): its
# files are where a desktop looks for them, and the game runs from there
# with its own installed data: --version, then a headless run that writes a
# screenshot.
#
#   scripts/deb-test.sh [PACKAGE.deb]   (default: the one scripts/deb.sh built)
#
# Exit status 77 (a skipped test for ctest) when there is no package yet.
set -euo pipefail
cd "$(dirname "$0")/.."
deb=${1:-$(ls build/deb/bubbles_*.deb 2>/dev/null | tail -1 || true)}
if [ -z "$deb" ] || [ ! -f "$deb" ]; then
  echo "no package: build one with scripts/deb.sh"
  exit 77
fi
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

dpkg -x "$deb" "$root"
version=$(dpkg-deb -f "$deb" Version)
for f in usr/games/bubbles \
         usr/share/games/bubbles/scenes/game.json \
         usr/share/applications/bubbles.desktop \
         usr/share/man/man6/bubbles.6.gz \
         usr/share/icons/hicolor/16x16/apps/bubbles.png \
         usr/share/icons/hicolor/512x512/apps/bubbles.png; do
  [ -e "$root/$f" ] || fail "the package has no $f"
done
ls "$root"/usr/share/metainfo/*.metainfo.xml >/dev/null 2>&1 || fail "the package has no AppStream metadata"
# The desktop's and AppStream's validators, where installed.
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$root/usr/share/applications/bubbles.desktop" || fail "desktop-file-validate"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml >/dev/null || fail "appstreamcli validate"
fi
dpkg-deb -f "$deb" Depends | grep -q 'libsdl2' || fail "Depends does not name SDL (shlibs): $(dpkg-deb -f "$deb" Depends)"

bin=$root/usr/games/bubbles
out=$("$bin" --version)
[ "$out" = "bubbles $version" ] || fail "--version printed '$out', the package is $version"

shot=$root/shot.png
log=$root/run.log
HOME=$root/home "$bin" --headless --frames 60 --verbose --data-dir "$root/data" --server http://127.0.0.1:9/ \
  --screenshot "$shot" >"$log" 2>&1 || { cat "$log" >&2; fail "the headless run failed"; }
[ "$(head -c 4 "$shot" | od -An -c | tr -d ' ')" = "211PNG" ] || fail "no PNG screenshot at $shot"
# The package's binary knows no other data than its installed one
# (BUBBLES_BUILD_TREE_DATA off): a run that drew frames read it.
echo "ok: $deb unpacked, bubbles $version ran from $root and wrote its screenshot"
