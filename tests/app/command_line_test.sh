#!/usr/bin/env bash
# The game's command line from outside: a server address that cannot work
# is refused with status 2 and one line; a normal run is silent; a windowless
# run without --data-dir leaves the player's data untouched and removes its
# own; every start logs its seed (--verbose), a new one each time unless
# --seed gives it, and the same seed deals the same game (the same picture
# after the same frames).
# usage: command_line_test.sh path/to/bubbles
set -euo pipefail
bubbles=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/cli_test_lib.sh"

for bad in "http://example.org:8080/" "http://example.org/api/" "ftp://example.org/"; do
  refused "--server $bad" --headless --frames 1 --server "$bad"
  case "$out" in *"$bad"*) ;; *) fail "--server $bad: the line does not name the address: $out" ;; esac
done

# A normal run says nothing; a server that was asked for and does not
# answer is one line.
out=$("$bubbles" --headless --frames 300 2>&1) || fail "a plain headless run failed"
[ -z "$out" ] || fail "a plain headless run printed: $out"
out=$("$bubbles" --headless --frames 300 --server http://127.0.0.9/ 2>&1) || fail "the run with --server failed"
[ "$(printf '%s\n' "$out" | grep -c 'did not answer')" -eq 1 ] && [ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] ||
  fail "an unreachable server asked for: expected one line, got: $out"

# The player's data: a best score and a setting in place before the run.
export HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache" TMPDIR="$work/tmp"
mkdir -p "$HOME" "$TMPDIR" "$XDG_CACHE_HOME/bubbles"
echo "a cached picture" >"$XDG_CACHE_HOME/bubbles/marker"
"$bubbles" --data-dir "$XDG_DATA_HOME/bubbles" --headless --frames 2 >/dev/null 2>&1 || fail "seeding the data folder"
before=$(cd "$work" && find data cache -type f -exec sha256sum {} + | sort)
"$bubbles" --headless --frames 900 >/dev/null 2>&1 || fail "the headless run failed"
after=$(cd "$work" && find data cache -type f -exec sha256sum {} + | sort)
[ "$before" = "$after" ] || fail "the headless run changed the player's data"
[ -z "$(ls -A "$TMPDIR")" ] || fail "the headless run left its temporary folder: $(ls -A "$TMPDIR")"
for bad in "-1" "seven" "" "18446744073709551616"; do
  refused "--seed '$bad'" --headless --frames 1 --seed "$bad"
done
seedOf() { sed -n 's/^seed \([0-9][0-9]*\)$/\1/p' "$1"; }
"$bubbles" --verbose --headless --frames 360 --seed 7 --screenshot "$work/a.png" >"$work/a.log" 2>&1 || fail "--seed 7 (first)"
"$bubbles" --verbose --headless --frames 360 --seed 7 --screenshot "$work/b.png" >"$work/b.log" 2>&1 || fail "--seed 7 (second)"
"$bubbles" --verbose --headless --frames 360 --screenshot "$work/c.png" >"$work/c.log" 2>&1 || fail "a run without --seed"
"$bubbles" --verbose --headless --frames 360 --screenshot "$work/d.png" >"$work/d.log" 2>&1 || fail "another run without --seed"
[ "$(seedOf "$work/a.log")" = 7 ] || fail "--seed 7 did not log \"seed 7\""
cmp -s "$work/a.png" "$work/b.png" || fail "--seed 7 twice dealt two games"
c=$(seedOf "$work/c.log")
d=$(seedOf "$work/d.log")
[ -n "$c" ] && [ -n "$d" ] || fail "a run without --seed logged no seed"
[ "$c" != "$d" ] || fail "two starts logged the same seed $c"
cmp -s "$work/c.png" "$work/d.png" && fail "two starts dealt the same game"
echo "ok"
