#!/usr/bin/env bash
# The window's figures, the game side by side with a bare SDL2 program of
# our own (tests/bench/BareSdlAnchor.cpp: a 480 x 800 window that redraws an
# opaque background and 160 alpha sprites at 60 frames per second, a full
# redraw every frame), measured in one run, interleaved round by round, in
# the pure-CPU configuration under Xvfb (SDL_RENDER_DRIVER=software,
# SDL_FRAMEBUFFER_ACCELERATION=0):
#
#   first frame (cold)  launch to the first frame on screen, no picture cache
#   first frame (warm)  the same with the cache an earlier start left
#   idle menu           share of one core while the menu is up, untouched
#   play                share of one core while a level is played for real:
#                       the "play" button pressed, then a shot every 1.2 s as
#                       a player makes it (press on the game area, move to an
#                       aim point, release: three separate steps), the aim
#                       points spread over the field; the anchor just runs
#   peak memory         the process's VmHWM at the end
#   instructions/frame  (callgrind, when installed) the idle menu and play,
#                       counted over a window of each and divided by the
#                       frames in it
#
# The first frames are the median of K launches of each per round (--starts,
# 5 by default), interleaved. Each figure is printed for the game, the anchor and their ratio, per round
# and as the median of the rounds (with the range). The machine may be busy
# with other work: run it a few times and read the spread.
#
#   scripts/bench-window.sh [--rounds N] [--starts K] [--seconds S] [--no-build] [--no-callgrind]
#
# Needs the packages xvfb, xdotool (and valgrind for the instruction counts).
set -euo pipefail
cd "$(dirname "$0")/.."
ROUNDS=3
STARTS=5
SECS=10
BUILD=1
CALLGRIND=1
while [ $# -gt 0 ]; do
    case "$1" in
        --rounds) ROUNDS=$2; shift 2 ;;
        --starts) STARTS=$2; shift 2 ;;
        --seconds) SECS=$2; shift 2 ;;
        --no-build) BUILD=0; shift ;;
        --no-callgrind) CALLGRIND=0; shift ;;
        *) echo "usage: $0 [--rounds N] [--starts K] [--seconds S] [--no-build] [--no-callgrind]" >&2; exit 2 ;;
    esac
done
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || { echo "needs Xvfb and xdotool" >&2; exit 1; }
if [ "$BUILD" = 1 ]; then
    cmake --preset release >/dev/null
    cmake --build --preset release --target bubbles bare_sdl_anchor >/dev/null
fi
GAME=build/release/app/bubbles
ANCHOR=build/release/tests/bench/bare_sdl_anchor
[ -x "$GAME" ] && [ -x "$ANCHOR" ] || { echo "no $GAME or $ANCHOR: build the release preset" >&2; exit 1; }
command -v valgrind >/dev/null || CALLGRIND=0

WORK=$(mktemp -d)
PID=""
XVFB=""
cleanup() {
    [ -n "$PID" ] && kill "$PID" 2>/dev/null || true
    [ -n "$XVFB" ] && kill "$XVFB" 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT
DISP=:$((90 + RANDOM % 100))
Xvfb "$DISP" -screen 0 800x900x24 -nolisten tcp >/dev/null 2>&1 &
XVFB=$!
sleep 1
export DISPLAY=$DISP SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0
TICK=$(getconf CLK_TCK)

now_ms() { echo $(($(date +%s%N) / 1000000)); }
cpu() { awk '{print $14 + $15}' "/proc/$PID/stat"; }
# Share of one core over SECS seconds, in percent.
share() {
    local a b
    a=$(cpu); sleep "$SECS"; b=$(cpu)
    awk -v d=$((b - a)) -v t="$TICK" -v s="$SECS" 'BEGIN { printf "%.2f", 100 * d / t / s }'
}
peak() { awk '/VmHWM/ {printf "%.1f", $2 / 1024}' "/proc/$PID/status"; }
# Starts a program, waits for its first frame; FIRST is launch to first
# frame in ms, PID its process.
launch() {
    local log=$1; shift
    local start
    start=$(now_ms)
    "$@" >"$log" 2>&1 &
    PID=$!
    for _ in $(seq 600); do grep -q 'First frame' "$log" && break; sleep 0.1; done
    local at
    at=$(grep -o 'at unix time [0-9]* ms' "$log" | grep -o '[0-9]*' || true)
    [ -n "$at" ] || { echo "no first frame from $*:" >&2; cat "$log" >&2; exit 1; }
    FIRST=$((at - start))
}
stop() {
    kill "$PID" 2>/dev/null || true
    wait "$PID" 2>/dev/null || true
    PID=""
}
window() { xdotool search --sync --pid "$PID" | head -1; }
# Presses "play" and waits for the level's banner to go.
enter_level() {
    xdotool mousemove --window "$1" 240 260 mousedown 1
    sleep 0.1
    xdotool mouseup 1
    sleep "${2:-4}"
}
# A shot every 1.2 s for $2 seconds: press on the game area, move to an aim
# point, release, each its own step; aim points spread over the field.
shooter() {
    local win=$1 end=$((SECONDS + $2)) i=0
    local xs=(90 390 160 320 60 420 220 260 120 360)
    local ys=(200 230 170 260 300 290 150 180 240 210)
    while [ $SECONDS -lt $end ]; do
        xdotool mousemove --window "$win" 240 300 mousedown 1
        sleep 0.05
        xdotool mousemove --window "$win" "${xs[$((i % 10))]}" "${ys[$((i % 10))]}"
        sleep 0.05
        xdotool mouseup 1
        i=$((i + 1))
        sleep 1.1
    done
}

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
declare -A R  # R[figure,program,round]
for round in $(seq "$ROUNDS"); do
    # First frames: STARTS interleaved triples (anchor, game cold, game
    # warm), each program ended once its first frame is out, the round's
    # figure the median of each. One launch each per round swung the ratio
    # by +-0.4 on a shared machine: the anchor alone went from 37 to 73 ms.
    fa=() fc=() fw=()
    for _ in $(seq "$STARTS"); do
        launch "$WORK/anchor.log" "$ANCHOR"; fa+=("$FIRST"); stop
        rm -rf "$WORK/first"
        launch "$WORK/cold.log" "$GAME" --verbose --data-dir "$WORK/first"; fc+=("$FIRST")
        sleep 1  # the picture cache is written after the first frame
        stop
        launch "$WORK/warm.log" "$GAME" --verbose --data-dir "$WORK/first"; fw+=("$FIRST"); stop
    done
    R[first_cold,anchor,$round]=$(median "${fa[@]}")
    R[first_warm,anchor,$round]=${R[first_cold,anchor,$round]}
    R[first_cold,game,$round]=$(median "${fc[@]}")
    R[first_warm,game,$round]=$(median "${fw[@]}")

    # The anchor: two windows of its steady redraw.
    launch "$WORK/anchor.log" "$ANCHOR"
    sleep 1
    R[idle,anchor,$round]=$(share)
    R[play,anchor,$round]=$(share)
    R[peak,anchor,$round]=$(peak)
    stop

    # The game, cold: a data folder of its own, no picture cache yet.
    rm -rf "$WORK/data"
    launch "$WORK/cold.log" "$GAME" --verbose --data-dir "$WORK/data"
    sleep 1
    stop
    # Warm: the same folder, the cache that start left.
    launch "$WORK/warm.log" "$GAME" --verbose --data-dir "$WORK/data"
    WIN=$(window)
    sleep 1
    R[idle,game,$round]=$(share)
    enter_level "$WIN"
    shooter "$WIN" $((SECS + 2)) &
    SHOOTER=$!
    sleep 0.5
    R[play,game,$round]=$(share)
    wait $SHOOTER || true
    R[peak,game,$round]=$(peak)
    stop
    printf 'round %d: first frame cold %s / %s ms, warm %s / %s ms; idle %s / %s %%; play %s / %s %%; peak %s / %s MiB (game / anchor)\n' \
        "$round" "${R[first_cold,game,$round]}" "${R[first_cold,anchor,$round]}" "${R[first_warm,game,$round]}" \
        "${R[first_warm,anchor,$round]}" "${R[idle,game,$round]}" "${R[idle,anchor,$round]}" \
        "${R[play,game,$round]}" "${R[play,anchor,$round]}" "${R[peak,game,$round]}" "${R[peak,anchor,$round]}"
done

# Instructions per frame: callgrind counts from a zeroed moment to a dump.
if [ "$CALLGRIND" = 1 ]; then
    # Total Ir and calls of the frame function in a dump.
    per_frame() {
        local dump=$1 fn=$2
        # The caller tree lists a function's callers ("< caller (Nx)") just
        # above it ("* function"): the frame function has one caller.
        callgrind_annotate --inclusive=yes --threshold=100 --tree=caller "$dump" 2>/dev/null | awk -v fn="$fn" '
            /PROGRAM TOTALS/ { t = $1; gsub(",", "", t); total = t }
            / < / { line = $0; gsub(",", "", line); if (match(line, /\([0-9]+x\)/)) last = substr(line, RSTART + 1, RLENGTH - 3) }
            index($0, "*  ") && index($0, fn) { calls = last }
            END { if (calls > 0) printf "%.2f", total / calls / 1e6; else print "?" }'
    }
    counted() {  # program window-seconds dump-name fn
        local pid=$1 secs=$2 name=$3 fn=$4
        callgrind_control -z "$pid" >/dev/null 2>&1
        sleep "$secs"
        callgrind_control -d "$name" "$pid" >/dev/null 2>&1
        sleep 1
        local dump
        dump=$(ls -t "$WORK"/cg.out.* 2>/dev/null | head -1)
        per_frame "$dump" "$fn"
        rm -f "$WORK"/cg.out.*
    }
    CG=(valgrind --tool=callgrind --callgrind-out-file="$WORK/cg.out")
    launch "$WORK/anchor-cg.log" "${CG[@]}" "$ANCHOR"
    sleep 2
    IPF_ANCHOR=$(counted "$PID" 10 anchor "drawFrame")
    stop
    rm -rf "$WORK/data-cg"
    launch "$WORK/game-cg.log" "${CG[@]}" "$GAME" --verbose --data-dir "$WORK/data-cg"
    WIN=$(window)
    sleep 3
    IPF_IDLE=$(counted "$PID" 10 idle "Game::frame(long long)")
    enter_level "$WIN" 20
    shooter "$WIN" 32 &
    SHOOTER=$!
    sleep 1
    IPF_PLAY=$(counted "$PID" 30 play "Game::frame(long long)")
    wait $SHOOTER || true
    stop
fi

range() { printf '%s\n' "$@" | sort -g | awk 'NR == 1 { lo = $1 } { hi = $1 } END { printf "%s-%s", lo, hi }'; }
values() { local f=$1 p=$2 r; for r in $(seq "$ROUNDS"); do echo "${R[$f,$p,$r]}"; done; }
ratios() { local f=$1 r; for r in $(seq "$ROUNDS"); do awk -v g="${R[$f,game,$r]}" -v a="${R[$f,anchor,$r]}" 'BEGIN { printf "%.2f\n", (a > 0 ? g / a : 0) }'; done; }

echo
printf '%-22s %-18s %-18s %-16s %s\n' "figure (median, range)" "game" "bare SDL2" "game / anchor" "goal"
row() {
    local f=$1 unit=$2 goal=$3
    mapfile -t g < <(values "$f" game)
    mapfile -t a < <(values "$f" anchor)
    mapfile -t q < <(ratios "$f")
    printf '%-22s %-18s %-18s %-16s %s\n' "$4" "$(median "${g[@]}") $unit ($(range "${g[@]}"))" \
        "$(median "${a[@]}") $unit" "$(median "${q[@]}") ($(range "${q[@]}"))" "$goal"
}
row first_cold ms "<= 1.6" "first frame, cold"
row first_warm ms "<= 1.2" "first frame, warm"
row idle % "<= 0.1" "idle menu"
row play % "<= 0.8" "play"
row peak MiB "< 30 MiB" "peak memory"
if [ "$CALLGRIND" = 1 ]; then
    printf '%-22s %-18s %-18s %s\n' "instructions/frame" "idle ${IPF_IDLE} M, play ${IPF_PLAY} M" "${IPF_ANCHOR} M" \
        "$(awk -v g="$IPF_PLAY" -v i="$IPF_IDLE" -v a="$IPF_ANCHOR" 'BEGIN { if (a > 0) printf "play %.2f, idle %.3f", g / a, i / a }')"
fi
