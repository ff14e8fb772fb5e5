#!/usr/bin/env bash
# The window's budgets, measured in the pure-CPU configuration under Xvfb:
# time to the first drawn menu frame, CPU share of one core while the menu
# idles and while a level is played (shots fired with xdotool), and peak
# memory. Needs a release build (cmake --preset release && cmake --build
# --preset release) and the packages xvfb and xdotool.
#
#   scripts/bench-window.sh [SECONDS]     (default 10 s per phase)
set -euo pipefail
cd "$(dirname "$0")/.."
BIN=build/release/app/bubbles
SECS=${1:-10}
[ -x "$BIN" ] || { echo "no $BIN: build the release preset first" >&2; exit 1; }
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || { echo "needs Xvfb and xdotool" >&2; exit 1; }

WORK=$(mktemp -d)
trap 'kill $GAME $XVFB 2>/dev/null || true; rm -rf "$WORK"' EXIT
DISP=:$((90 + RANDOM % 100))
Xvfb "$DISP" -screen 0 800x900x24 >/dev/null 2>&1 &
XVFB=$!
sleep 1
export DISPLAY=$DISP SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0
LAUNCH=$(($(date +%s%N) / 1000000))
# --verbose: the game tells when its first frame was drawn.
"$BIN" --verbose --data-dir "$WORK/data" >"$WORK/log" 2>&1 &
GAME=$!
TICK=$(getconf CLK_TCK)
cpu() { awk '{print $14 + $15}' /proc/$GAME/stat; }
# CPU share of one core over SECS seconds, in percent.
share() {
    local a b
    a=$(cpu); sleep "$SECS"; b=$(cpu)
    awk -v d=$((b - a)) -v t="$TICK" -v s="$SECS" 'BEGIN { printf "%.1f", 100 * d / t / s }'
}
for _ in $(seq 50); do grep -q 'First frame' "$WORK/log" && break; sleep 0.1; done
FIRST=$(grep -o 'First frame drawn [0-9]* ms' "$WORK/log" | grep -o '[0-9]*')
AT=$(grep -o 'at unix time [0-9]* ms' "$WORK/log" | grep -o '[0-9]*')
FROM_LAUNCH=$((AT - LAUNCH))
WIN=$(xdotool search --pid $GAME | head -1)
sleep 1
IDLE=$(share)
# Play: press "play game", wait for the level, then a shot every 1.2 s.
xdotool mousemove --window "$WIN" 240 315 click 1
sleep 3.5
(
    end=$((SECONDS + SECS + 1)); x=150
    while [ $SECONDS -lt $end ]; do
        xdotool mousemove --window "$WIN" 240 300 mousedown 1 mousemove --window "$WIN" $x 200 mouseup 1
        x=$((x == 150 ? 330 : 150)); sleep 1.2
    done
) &
SHOOTER=$!
PLAY=$(share)
wait $SHOOTER || true
PEAK=$(awk '/VmHWM/ {print $2}' /proc/$GAME/status)
kill $GAME; wait $GAME 2>/dev/null || true
printf 'first menu frame: %s ms after launch, %s ms after main() (target < 100)\n' "$FROM_LAUNCH" "$FIRST"
printf 'menu idle:        %s %% of one core (target < 2)\n' "$IDLE"
printf 'level play:       %s %% of one core (target < 7)\n' "$PLAY"
awk -v k="$PEAK" 'BEGIN { printf "peak memory:      %.1f MiB (target < 30)\n", k / 1024 }'
