#!/usr/bin/env bash
# Outer iterations to convergence of the time-to-solution channel for one grid and one set of
# control lines, and which residual was the largest when.
#
#   counts.sh DIR NX NY NZ [CONTROL LINE ...]
#
# Writes the channel with write_case.sh into DIR (THREADS threads, default 3), runs vemto-batch
# there (pinned with taskset to CPUS when that is set, e.g. CPUS=5,6,7) and prints one line:
# the grid, the iterations (or "not converged"), the processor seconds, the equations that held
# the largest residual in turn with the last iteration of each spell ("epsilon..950 k..1646"),
# and the iterations at which the largest residual first fell below 1, 0.1 and 0.01. The
# iteration counts depend on the thread count, not on the machine's load.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
dir=$1 nx=$2 ny=$3 nz=$4
shift 4
exe=$(realpath "${VEMTO_BATCH:-$here/../../build/release/vemto-batch}")
"$here/write_case.sh" "$dir" "$nx" "$ny" "$nz" "${THREADS:-3}" "$@"
export OMP_WAIT_POLICY=${OMP_WAIT_POLICY:-passive}
pin=()
[ -z "${CPUS:-}" ] || pin=(taskset -c "$CPUS")
(cd "$dir" && /usr/bin/time -f '%U %S' -o time.txt "${pin[@]}" "$exe" > out.txt 2> err.txt) || true
cpu=$(tail -n 1 "$dir/time.txt" | awk '{printf "%.1f", $1 + $2}')
it=$(sed -n 's/^Converged after \([0-9]*\) outer.*/\1/p' "$dir/out.txt")
# Spells of the equation with the largest residual, and the first iterations below 1, 0.1, 0.01.
summary=$(awk '/^Iter [0-9]+\// {
        split($2, a, "/"); n = a[1]; r = $4; e = $5; gsub(/[()]/, "", e)
        if (e != last && last != "") spells = spells last ".." prev " "
        last = e; prev = n
        if (r + 0 < 1 && !b1) b1 = n
        if (r + 0 < 0.1 && !b2) b2 = n
        if (r + 0 < 0.01 && !b3) b3 = n
    }
    END { printf "%s%s..%s | <1 at %s, <0.1 at %s, <0.01 at %s", spells, last, prev, b1 ? b1 : "-", b2 ? b2 : "-", b3 ? b3 : "-" }' "$dir/out.txt")
printf '%s x %s x %s | %s | %s cpu s | %s | %s\n' "$nx" "$ny" "$nz" "${it:-not converged ($(grep -c '^Iter' "$dir/out.txt"))}" \
    "$cpu" "$summary" "$*"
