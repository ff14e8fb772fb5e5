# Shared by the game's command-line tests (sourced after $bubbles is set):
# fail with a reason; refused WHAT ARGS... checks that bubbles ARGS... is
# refused with exit status 2 and one line, left in $out (WHAT names the case).
fail() { echo "FAIL: $*" >&2; exit 1; }
refused() {
  local what=$1
  shift
  set +e
  out=$("$bubbles" "$@" 2>&1)
  local rc=$?
  set -e
  [ "$rc" -eq 2 ] || fail "$what: exit status $rc, expected 2 ($out)"
  [ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] || fail "$what: more than one line: $out"
}
