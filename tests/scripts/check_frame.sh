# The frame of the tests of the checks in scripts/, sourced by each of them:
#   source "$(dirname "$0")/check_frame.sh" <repository root> <name of the check in scripts/>
# It gives `check` (the check run with the arguments given), `fail`, `root`, a scratch tree `$tree`
# that is removed at the end, and the steps that the tests share.
set -uo pipefail
root=$1
check_name=$2
check() { python3 "$root/scripts/$check_name" "$@"; }
fail() { echo "FAIL: $*"; exit 1; }

tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT

# The check passes on the real src/ with exactly the one line $1.
passes_on_real_tree() {
  local out
  out=$(check "$root/src") || fail "the real tree fails the check:"$'\n'"$out"
  [ "$out" = "$1" ] || fail "unexpected output on the real tree: $out"
}

# Runs the check with the arguments given, which must fail with exit code 1; its output is left in
# `out`.
fails_with() {
  local code
  out=$(check "$@"); code=$?
  [ "$code" -eq 1 ] || fail "exit code $code where the check must fail (want 1):"$'\n'"$out"
}

# Every line of the array `expect` is in `out`, and `out` names $1 (default: as many as `expect`
# holds) lines of src/ in all.
expect_reported() {
  local line
  for line in "${expect[@]}"; do
    grep -qxF "$line" <<<"$out" || fail "missing: $line"$'\n'"in:"$'\n'"$out"
  done
  [ "$(grep -c '^src/' <<<"$out")" -eq "${1:-${#expect[@]}}" ] || fail "more lines reported than expected:"$'\n'"$out"
}
