#!/usr/bin/env bash
# A recorded game replayed by the game itself: a windowless game of seed 3
# recorded with its trace, then replayed from the record with a trace of
# its own: the two traces are the same file. Every trace line carries its
# frame, time and event; a record cut short replays up to where it stops;
# a record this version cannot play and the options a recorded game cannot
# honour are refused with one line and exit status 2.
# usage: record_replay_test.sh path/to/bubbles
set -euo pipefail
bubbles=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/cli_test_lib.sh"
cd "$work"
export TMPDIR="$work/tmp"
mkdir -p "$TMPDIR"

"$bubbles" --headless --seed 3 --frames 6000 --record r.json --trace a.jsonl >rec.log 2>&1 ||
  fail "recording: $(cat rec.log)"
"$bubbles" --headless --replay r.json --trace b.jsonl >rep.log 2>&1 || fail "replaying: $(cat rep.log)"
cmp -s a.jsonl b.jsonl || fail "the replay's trace differs: $(diff a.jsonl b.jsonl | head -5)"
for log in rec.log rep.log; do
  [ "$(wc -l <$log)" -eq 1 ] && grep -q "offline" $log || fail "expected one line saying offline: $(cat $log)"
done
[ -z "$(ls -A "$TMPDIR")" ] || fail "a recorded game left its settings behind: $(ls -A "$TMPDIR")"

lines=$(wc -l <a.jsonl)
[ "$lines" -gt 1000 ] || fail "a trace of 6000 frames has only $lines lines"
stamped=$(grep -c '^{"f":[0-9]*,"t":[0-9][0-9.e+-]*,"e":"[a-z_A-Z]*"[,}]' a.jsonl || true)
[ "$stamped" -eq "$lines" ] || fail "$((lines - stamped)) trace lines without frame, time and event"
for e in pointer sound popup_score display page window_open window_outcome setting http host_command host_message \
  bubble_shot bubble_snapped score_update; do
  grep -q "\"e\":\"$e\"" a.jsonl || fail "the trace has no \"$e\" line"
done
grep -q '"e":"end"' r.json || fail "the record has no end line"

# Cut short after its first 40 lines, the last one half written: the
# replay plays up to the last whole line's frame and says so.
head -n 40 r.json >cut.json
head -c 20 <(sed -n 41p r.json) >>cut.json
last=$(sed -n 40p r.json | sed 's/^{"f":\([0-9]*\),.*/\1/')
"$bubbles" --headless --replay cut.json --trace c.jsonl >cut.log 2>&1 || fail "replaying a cut record: $(cat cut.log)"
grep -q "cut short" cut.log || fail "the replay of a cut record does not say so: $(cat cut.log)"
before() { awk -F'[:,]' -v last="$last" '$2 + 0 < last' "$1"; }
[ "$(before a.jsonl)" = "$(before c.jsonl)" ] || fail "the cut record's replay differs before frame $last"

# Refused: one line, exit status 2.
sed '1s/"format":1,/"format":2,/' r.json >format2.json
refused "a record of format 2" --headless --replay format2.json
case "$out" in *"format 2"*) ;; *) fail "the refusal does not name the format: $out" ;; esac
echo '{"e":"something else"}' >other.json
refused "a file that is no record" --headless --replay other.json
refused "a missing record" --headless --replay missing.json
sed '3s/"kind":"[a-z]*"/"kind":"jump"/' r.json >damaged.json
refused "a damaged line" --headless --replay damaged.json
case "$out" in *"line 3"*) ;; *) fail "the refusal does not name the line: $out" ;; esac
refused "--record with --replay" --headless --record x.json --replay r.json
refused "--record with --server" --headless --record x.json --server http://127.0.0.9/
refused "--replay with --data-dir" --headless --replay r.json --data-dir "$work/data"
refused "--replay with --seed" --headless --replay r.json --seed 4
echo "ok"
