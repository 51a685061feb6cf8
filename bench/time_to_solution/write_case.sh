#!/usr/bin/env bash
# Writes the straight channel of the simpleFoam peer (10 m x 1 m x 0.5 m, 0.5 m/s, 250 l/s) as a
# vemto-batch case: "unstruc" version 4 with NX x NY x NZ cells of equal size (grid points of the
# plan, NZ cells per column from G 1), discharge group 1 in over the west end, group 2 out over the
# east end, the water surface held where the grid puts it (a rigid lid like the peer's symmetry
# plane), the smooth wall law of F 15 5 (the peer's standard wall functions), letters U and W.
#
#   write_case.sh DIR NX NY NZ THREADS [CONTROL LINE ...]
#
# Each further argument is appended to "control" as one line (e.g. "F 168 2").
set -eu
dir=$1 nx=$2 ny=$3 nz=$4 threads=$5
shift 5
mkdir -p "$dir"
cells=$((nx * ny * nz))
surfaces=$(((nx + 1) * ny * nz + nx * (ny + 1) * nz + nx * ny * (nz + 1)))
points=$(((nx + 1) * (ny + 1) * (nz + 1)))
{
    echo "T Channel, $nx x $ny x $nz cells, 250 l/s"
    echo "G 1 $((nx + 3)) $((ny + 3)) $((nz + 2)) 1"
    echo "F 2 UW"
    echo "F 15 5"
    echo "F 16 0.001"
    # Room for the multigrid levels (F 168) beside the cells.
    echo "F 65 $((cells + cells / 2 + 1000)) $((surfaces + surfaces / 10 + 1000)) $((points + points / 10 + 1000)) 10000 1000"
    echo "F 206 $threads"
    echo "K 1 20000 50000"
    for line in "$@"; do echo "$line"; done
} > "$dir/control"
awk -v nx="$nx" -v ny="$ny" -v nz="$nz" -v c="$cells" -v s="$surfaces" -v p="$points" 'BEGIN {
    dx = 10.0 / nx; dy = 1.0 / ny
    printf "4 %d %d 1 0 0 0 %d\n", c, s, p
    printf "2 %d 2 %d 0 1 %d 1 0 1 1 %d 1 %d 1 %d 0 0.000000 0.000000\n", nx + 1, ny + 1, nz + 2, c, s, p
    # Inflow (group 1) and outflow (group 2): one area point at the middle of each end face.
    for (g = 1; g <= 2; g++) {
        printf "%d 0 0 1 %d 0 %d 250.000000 0.000000\n\n", g == 1, nz + 4, ny
        for (j = 1; j <= ny; j++) printf "%f %f\n", g == 1 ? 0.0 : 10.0, (j - 0.5) * dy
    }
    for (g = 3; g <= 9; g++) printf "1 0 0 1 151 0 0 0.000000 0.000000\n\n"
    for (g = 0; g <= 9; g++) printf "0 0 0.000000 \n"
    for (i = 1; i <= nx + 1; i++)
        for (j = 1; j <= ny + 1; j++) printf "0 -0.500000 0.000000 %f %f \n", (i - 1) * dx, (j - 1) * dy
}' > "$dir/unstruc"
