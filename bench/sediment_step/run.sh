#!/usr/bin/env bash
# Times the parts of a sediment step on the straight channel of ../channel_flow (10 m x 1 m x
# 0.5 m, 0.5 m/s, NX x NY x NZ cells): first a water-flow run of FLOW outer iterations (letters U
# and W) for a flow to start from, then the sediment loop (letters U, R and S) for STEPS time
# steps of 1 s with 5 inner flow iterations each, the pick-up method (F 37 2), 20 sediment
# iterations per step (F 4) and SIZES sizes of sand entering at 1e-4, on F 206 THREADS. With F 1 P
# the loop stamps the wall clock between the parts of each step; the script averages them over
# the steps after the first and prints seconds per step by part: flow, coefficients and sources,
# bed concentration, sediment iterations, bed budget, bed change with grid update, bookkeeping;
# and, with more than one size, the sediment cell-updates per second of the iterations (20
# iterations x SIZES sizes x 5 forward and backward passes of solver2 x cells per step; one size
# is solved by the general solver with the sweeps of its equation instead).
#
#   bench/sediment_step/run.sh [NX NY NZ [SIZES [THREADS [STEPS [FLOW [path/to/vemto-batch]]]]]]
#
# Defaults: 100 20 20 (40,000 cells), 1 size, F 206 1, 5 steps, 30 flow iterations,
# build/release/vemto-batch of this tree. Set OMP_WAIT_POLICY=passive on a shared machine.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
nx=${1:-100} ny=${2:-20} nz=${3:-20} sizes=${4:-1} threads=${5:-1} steps=${6:-5} flow=${7:-30}
exe=$(realpath "${8:-$here/../../build/release/vemto-batch}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cells=$((nx * ny * nz))
surfaces=$(((nx + 1) * ny * nz + nx * (ny + 1) * nz + nx * ny * (nz + 1)))
points=$(((nx + 1) * (ny + 1) * (nz + 1)))
head="G 1 $((nx + 3)) $((ny + 3)) $((nz + 2)) $sizes
F 16 0.001
F 65 $((cells + cells / 10 + 1000)) $((surfaces + surfaces / 10 + 1000)) $((points + points / 10 + 1000)) 10000 1000
F 206 $threads"
printf 'T Sediment step benchmark: the flow\n%s\nF 2 UW\nK 1 %d 50000\n' "$head" "$flow" > "$work/control"
awk -v nx="$nx" -v ny="$ny" -v nz="$nz" -v c="$cells" -v s="$surfaces" -v p="$points" 'BEGIN {
    dx = 10.0 / nx; dy = 1.0 / ny
    printf "4 %d %d 1 0 0 0 %d\n", c, s, p
    printf "2 %d 2 %d 0 1 %d 1 0 1 1 %d 1 %d 1 %d 0 0.000000 0.000000\n", nx + 1, ny + 1, nz + 2, c, s, p
    for (g = 1; g <= 2; g++) {
        printf "%d 0 0 1 %d 0 %d 250.000000 0.000000\n\n", g == 1, nz + 4, ny
        for (j = 1; j <= ny; j++) printf "%f %f\n", g == 1 ? 0.0 : 10.0, (j - 0.5) * dy
    }
    for (g = 3; g <= 9; g++) printf "1 0 0 1 151 0 0 0.000000 0.000000\n\n"
    for (g = 0; g <= 9; g++) printf "0 0 0.000000 \n"
    for (i = 1; i <= nx + 1; i++)
        for (j = 1; j <= ny + 1; j++) printf "0 -0.500000 0.000000 %f %f \n", (i - 1) * dx, (j - 1) * dy
}' > "$work/unstruc"
cd "$work"
"$exe" > flow.txt 2>&1 || { tail -5 flow.txt; exit 1; }
{
    printf 'T Sediment step benchmark: the sediment loop\n%s\nF 2 URS\nF 1 P\n' "$head"
    printf 'F 33 1 5\nF 37 2\nF 4 0.5 20 0.01\nK 1 %d 50000\n' "$steps"
    for k in $(seq 1 "$sizes"); do
        printf 'S %d %f %f\nN 0 %d %f\nM 1 %d 0.0001\n' "$k" "$(echo "0.0004 / $k" | bc -l)" \
            "$(echo "0.04 / $k" | bc -l)" "$k" "$(echo "1 / $sizes" | bc -l)" "$k"
    done
} > control
start=$EPOCHREALTIME
"$exe" > sediment.txt 2>&1 || { tail -5 sediment.txt; exit 1; }
wall=$(echo "$EPOCHREALTIME - $start" | bc -l)
# "BCH: OpenMP i = since start, since stamp i - 1": one line per stamp 34..52 and step.
awk -v steps="$steps" -v cells="$cells" -v sizes="$sizes" -v wall="$wall" '
/^BCH: OpenMP/ {
    i = $3; sub(",", "", $6); d = $6
    if (i == 34) step++
    if (step >= 2 && i >= 35 && i <= 41) { t[i] += d }
}
END {
    n = step - 1
    if (n < 1) { print "no timing lines"; exit 1 }
    split("flow,coefficients and sources,bed concentration,sediment iterations,bed budget,bed change and grid update,bookkeeping", name, ",")
    total = 0
    for (i = 35; i <= 41; i++) { printf "%-28s %9.4f s/step\n", name[i - 34], t[i] / n; total += t[i] / n }
    printf "%-28s %9.4f s/step (%d steps timed; whole run %.1f s)\n", "step", total, n, wall
    if (sizes > 1) printf "sediment cell-updates/s     %9.3g\n", 20 * sizes * 10 * cells / (t[38] / n)
}' boogie
