#!/usr/bin/env bash
# Plays FRAMES frames headless (the built-in player presses play, aims and
# shoots, level after level) and reports the game's memory at intervals:
#
#   scripts/soak.sh FRAMES [INTERVAL_SECONDS]
#
# Each line: seconds since start, resident memory and peak resident memory
# (KiB, from /proc). The last lines compare the resident memory after the
# warm-up (the first tenth of the samples, at least the first) with the end: a game that keeps
# nothing per frame stays flat. Runs the release build (built when needed)
# on a fresh data folder and a server address on loopback that refuses, so
# it neither touches the player's settings nor talks to any other machine.
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -ge 1 ] && [[ "$1" =~ ^[1-9][0-9]*$ ]] || { echo "usage: scripts/soak.sh FRAMES [INTERVAL_SECONDS]" >&2; exit 2; }
frames=$1
interval=${2:-5}
[[ "$interval" =~ ^[1-9][0-9]*$ ]] || { echo "soak.sh: INTERVAL_SECONDS '$interval' is not a whole number of 1 or more" >&2; exit 2; }

scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target bubbles -j "${SOAK_JOBS:-6}" >/dev/null

data=$(mktemp -d "${TMPDIR:-/tmp}/bubbles-soak-XXXXXX")
trap 'rm -rf "$data"' EXIT
build/release/app/bubbles --headless --frames "$frames" --data-dir "$data" --server http://127.0.0.9/ \
  >"$data/game.log" 2>&1 &
pid=$!

kib() { awk -v k="$1:" '$1 == k { print $2 }' "/proc/$pid/status" 2>/dev/null || true; }
start=$SECONDS
samples=()
echo "seconds rss_kib peak_kib"
while kill -0 "$pid" 2>/dev/null; do
  rss=$(kib VmRSS)
  peak=$(kib VmHWM)
  if [ -n "$rss" ]; then
    echo "$((SECONDS - start)) $rss $peak"
    samples+=("$rss")
  fi
  sleep "$interval"
done
status=0
wait "$pid" || status=$?
if [ "$status" -ne 0 ]; then
  echo "soak.sh: the game ended with status $status; its last lines:" >&2
  tail -n 20 "$data/game.log" >&2
  exit 1
fi
n=${#samples[@]}
if [ "$n" -lt 3 ]; then
  echo "soak.sh: the run ended before three samples; give more frames or a shorter interval" >&2
  exit 0
fi
warm=$(( n / 10 > 0 ? n / 10 : 1 ))
first=${samples[$warm]}
last=${samples[$((n - 1))]}
most=0
for s in "${samples[@]}"; do [ "$s" -gt "$most" ] && most=$s; done
echo "frames: $frames in $((SECONDS - start)) s, $n samples"
echo "resident after warm-up (sample $((warm + 1))): $first KiB; at the end: $last KiB; growth: $((last - first)) KiB;" \
  "largest sample: $most KiB; peak reported by the kernel: ${peak:-?} KiB"
