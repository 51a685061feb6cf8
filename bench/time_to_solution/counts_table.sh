#!/usr/bin/env bash
# The table of outer iterations of the time-to-solution channel over grids and option sets.
#
#   counts_table.sh WORKDIR [GRID ...]        GRID as NXxNYxNZ, default 100x20x20 100x20x40 150x40x40
#
# For each grid, runs counts.sh with each option set below (the recommended options of the README;
# the same with the channel's mean velocity, 0.5 m/s along it, as the start value of G 18; and that
# with the velocities relaxed by 0.9, which keeps grids of cells about as long as wide stable) and
# prints counts.sh's line per run. JOBS runs at once (default 1), each with THREADS threads
# (default 3) and pinned to CPUS when that is set (e.g. CPUS=5,6,7 JOBS=3). The counts depend on
# the thread count, not on the machine's load. The run directories stay under WORKDIR for
# compare.py.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
work=$1
shift
grids=("$@")
[ ${#grids[@]} -gt 0 ] || grids=(100x20x20 100x20x40 150x40x40)
mkdir -p "$work"
RECOMMENDED="'F 168 2' 'K 5 0 0 0 10 0 0' 'K 3 1.0 1.0 1.0 0.3 1.0 1.0' 'K 4 1 1 1 2 1 1'"
declare -A SETS=(
    [recommended]="$RECOMMENDED"
    [recommended+start]="$RECOMMENDED 'G 18 0.5 0 0 0 0.001 0.0001'"
    [start+relaxed]="'F 168 2' 'K 5 0 0 0 10 0 0' 'K 3 0.9 0.9 0.9 0.3 1.0 1.0' 'K 4 1 1 1 2 1 1' 'G 18 0.5 0 0 0 0.001 0.0001'"
)
for grid in "${grids[@]}"; do
    read -r nx ny nz <<< "${grid//x/ }"
    for name in recommended recommended+start start+relaxed; do
        printf '%s\0' "$name | $here/counts.sh $work/$name-$grid $nx $ny $nz ${SETS[$name]}"
    done
done | xargs -0 -P "${JOBS:-1}" -I{} bash -c 'line="{}"; out=$(eval "${line#*| }"); echo "${line%% |*} | $out"'
