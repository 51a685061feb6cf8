#!/usr/bin/env bash
# Runs the worked example of docs/guide.md exactly as written: the shell block after the line
# "<!-- worked-example -->", in an empty folder, with vemto-batch on the PATH. The example builds
# a reach from "koosurf" and then runs its flow: the flow run must converge, apply the same
# discharge at the outflow as at the inflow, and carry that discharge through every
# cross-section of the computed field.
set -euo pipefail
guide=$1 exe_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "guide example: $*"; cat "$work/out.txt" 2>/dev/null | grep -v '^Iter' || true; exit 1; }
awk '/<!-- worked-example -->/ { on = 1; next } on && /^```sh/ { inside = 1; next } inside && /^```/ { exit } inside' \
    "$guide" > "$work/example.sh"
[ -s "$work/example.sh" ] || fail "no worked example in $guide"
cd "$work"
PATH="$exe_dir:$PATH" bash -euo pipefail example.sh > out.txt || fail "the commands ended with code $?"

# The grid run, then the flow run, each with its summary.
[ "$(grep -c '^---- vemto-batch summary ----$' out.txt)" = 2 ] || fail "expected two runs"
grep -q "^Files written: boogie, koomin.bed, koordina.si1, koordina.t, unstruc$" out.txt || fail "the grid run"
grep -q "^Converged after 1467 outer iterations$" out.txt || fail "the flow did not converge after the 1467 outer iterations the guide states"
grep -q "^  inflow 3000.000 l/s, outflow 3000.000 l/s, difference 0.000 l/s$" out.txt || fail "inflow and outflow"
[ "$(grep -c 'exit code 0$' out.txt)" = 2 ] || fail "an exit code other than 0"
grep -q "^Files written: bedres.t, boogie, result$" out.txt || fail "the flow run's files"
# F 314 found both ends: three columns of five cells each.
grep -q "^Group 1, surfaces 15, xyno 3, discharge 3000.000000 l/s Dirichlet boundary condition$" boogie ||
    fail "group 1 in boogie"
grep -q "^Group 2, surfaces 15, xyno 3, discharge 3000.000000 l/s zero gradient boundary condition$" boogie ||
    fail "group 2 in boogie"

# The discharge of every cross-section from the computed field: the cells of a section share their
# centre x; each adds u times its cross-section (width in y times mean height), from the points
# and cells of "unstruc" (version 3: the header's last value is the number of points, then one
# "x y z" line per point, then one line per cell starting with its eight corner points, bottom
# four first) and the cell lines "C n u v w k e p" of "result".
awk '
FILENAME == "unstruc" && FNR == 1 { np = $8; nc = $2; next }
FILENAME == "unstruc" && FNR <= np + 1 { px[FNR - 1] = $1; py[FNR - 1] = $2; pz[FNR - 1] = $3; next }
FILENAME == "unstruc" && FNR <= np + 1 + nc {
    c = FNR - 1 - np; x = 0; ylo = 1e30; yhi = -1e30; bottom = 0; top = 0
    for (k = 1; k <= 8; k++) {
        p = $k; x += px[p] / 8
        if (py[p] < ylo) ylo = py[p]
        if (py[p] > yhi) yhi = py[p]
        if (k <= 4) bottom += pz[p] / 4; else top += pz[p] / 4
    }
    section[c] = sprintf("%.3f", x); area[c] = (yhi - ylo) * (top - bottom); next
}
FILENAME == "result" && $1 == "C" { q[section[$2]] += $3 * area[$2]; cells[section[$2]]++ }
END {
    bad = 0
    for (s in q) {
        sections++
        if (cells[s] != 15 || q[s] < 2.97 || q[s] > 3.03) { printf "section x = %s: %d cells, %.4f m3/s\n", s, cells[s], q[s]; bad = 1 }
        if (s + 0 > last + 0) last = s
    }
    if (sections != 10) { print sections " sections, expected 10"; bad = 1 }
    if (last != "95.000") { print "last section at x = " last; bad = 1 }
    exit bad
}' unstruc result > sections.txt || { cat sections.txt; fail "a cross-section does not carry 3 m3/s"; }
