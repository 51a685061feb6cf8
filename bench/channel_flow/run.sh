#!/usr/bin/env bash
# Times the outer iterations of the water flow (letters U and W, the default driver) on a straight
# rectangular channel 10 m long, 1 m wide and 0.5 m deep with 0.5 m/s (250 l/s) through it: the
# geometry and mesh of the simpleFoam peer in bench/openfoam-channel (its own timing:
# bench/openfoam-channel/run NX NY NZ ITERATIONS RANKS), NX x NY x NZ cells of equal size. The
# grid is written by ../time_to_solution/write_case.sh as "unstruc"
# version 4 (grid points of the plan, NZ cells per column from G 1); discharge group 1 lets the water in over the west end, group 2
# out over the east end, and the water surface stays where the grid puts it. Sweeps per outer
# iteration are the defaults of K 4; roughness F 16 0.001 m.
#
#   bench/channel_flow/run.sh [NX NY NZ [ITERATIONS [THREADS [RUNS [path/to/vemto-batch]]]]]
#
# Defaults: 100 20 20 (40,000 cells), 60 iterations, F 206 1, 3 runs, build/release/vemto-batch of
# this tree. THREADS is the count of F 206 (0 selects the serial code paths). The run stops earlier
# when it converges (largest residual below 0.001): the iteration count is printed.
# With THREADS above 1 on a machine that other work keeps busy, set OMP_WAIT_POLICY=passive: with
# spinning waits every parallel region waits for its descheduled threads (see README, Performance).
#
# Each outer iteration prints one line on stdout ("Iter n/limit ..."); the script stamps each line with the wall clock
# as it arrives, so the start-up (reading, grid build, initial fields) is left out: the time per
# iteration is taken from the stamp of iteration SKIP (a tenth of the iterations, at least 2) to
# the last, divided by the iterations between them. Prints per run: iterations, wall time of the
# whole process, seconds per outer iteration and cell-iterations per second.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
nx=${1:-100} ny=${2:-20} nz=${3:-20} iters=${4:-60} threads=${5:-1} runs=${6:-3}
exe=$(realpath "${7:-$here/../../build/release/vemto-batch}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
trap 'exit 143' TERM INT
cells=$((nx * ny * nz))
surfaces=$(((nx + 1) * ny * nz + nx * (ny + 1) * nz + nx * ny * (nz + 1)))
points=$(((nx + 1) * (ny + 1) * (nz + 1)))
cat > "$work/control" <<CONTROL
T Channel flow benchmark, $nx x $ny x $nz cells, 250 l/s
G 1 $((nx + 3)) $((ny + 3)) $((nz + 2)) 1
F 2 UW
F 16 0.001
F 65 $((cells + cells / 10 + 1000)) $((surfaces + surfaces / 10 + 1000)) $((points + points / 10 + 1000)) 10000 1000
F 206 $threads
K 1 $iters 50000
CONTROL
# The grid and its discharge groups: the "unstruc" of the time-to-solution bench (its control is
# replaced by the one above).
cp "$work/control" "$work/control.own"
"$here/../time_to_solution/write_case.sh" "$work" "$nx" "$ny" "$nz" "$threads"
mv "$work/control.own" "$work/control"
cd "$work"
n=1
while [ "$n" -le "$runs" ]; do
    start=$EPOCHREALTIME
    set +e
    "$exe" 2> stderr.txt | while IFS= read -r line; do printf '%s %s\n' "$EPOCHREALTIME" "$line"; done > stamped.txt
    set -e
    end=$EPOCHREALTIME
    grep -q ' Iter ' stamped.txt || { cat stderr.txt; tail -20 boogie; exit 1; }
    awk -v cells="$cells" -v start="$start" -v end="$end" -v run="$n" '
        $2 == "Iter" { split($3, n, "/"); t[n[1]] = $1; last = n[1] }
        END {
            skip = int(last / 10); if (skip < 2) skip = 2
            per = (t[last] - t[skip]) / (last - skip)
            printf "run %d: %d cells, %d iterations, wall %.2f s (first iteration at %.2f s), %.4f s per iteration (%d to %d), %.2f M cell-iterations/s\n",
                   run, cells, last, end - start, t[1] - start, per, skip, last, cells / per / 1e6
        }' stamped.txt
    n=$((n + 1))
done
grep -m1 "Solution converged" boogie || echo "not converged after $(grep -c ' Iter ' stamped.txt) iterations; last: $(grep ' Iter ' stamped.txt | tail -1 | cut -d' ' -f2-)"
