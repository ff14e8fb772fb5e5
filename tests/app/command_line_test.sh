#!/usr/bin/env bash
# The game's command line from outside: a server address that cannot work
# is refused with status 2 and one line; a normal run is silent; a windowless
# run without --data-dir leaves the player's data untouched and removes its
# own.
# usage: command_line_test.sh path/to/bubbles
set -euo pipefail
bubbles=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

for bad in "http://example.org:8080/" "http://example.org/api/" "ftp://example.org/"; do
  set +e
  out=$("$bubbles" --headless --frames 1 --server "$bad" 2>&1)
  rc=$?
  set -e
  [ "$rc" -eq 2 ] || fail "--server $bad: exit status $rc, expected 2"
  [ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] || fail "--server $bad: more than one line: $out"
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
echo "ok"
