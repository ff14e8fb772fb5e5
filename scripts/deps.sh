#!/usr/bin/env bash
# Installs the Debian packages of the named lists that are missing:
#
#   scripts/deps.sh LIST...      LIST: play, test or deb (scripts/packages/LIST.txt)
#
#   play  what building and running the game needs
#   test  what the tests, benchmarks and developer tools add
#   deb   what building and checking the Debian package adds
#   web   what the browser build and its test add (scripts/web.sh)
#
# As root it runs apt-get; otherwise it says what to install and stops.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
[ $# -gt 0 ] || { echo "usage: scripts/deps.sh LIST... (play, test, deb, web)" >&2; exit 2; }
wanted=()
for list in "$@"; do
  file="$here/packages/$list.txt"
  [ -f "$file" ] || { echo "scripts/deps.sh: no package list '$list' (play, test, deb, web)" >&2; exit 2; }
  mapfile -t -O "${#wanted[@]}" wanted < <(grep -v -E '^\s*(#|$)' "$file")
done
missing=()
for pkg in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$pkg")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -ne 0 ]; then
  echo "Bubbles needs these Debian packages ($*), which are not installed:" >&2
  echo "  ${missing[*]}" >&2
  echo "Install them as root, for example:" >&2
  echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
echo "Installing the Debian packages ($*) that are missing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
