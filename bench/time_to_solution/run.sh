#!/usr/bin/env bash
# Time to a converged channel: vemto-batch against simpleFoam on the same mesh and cores.
#
#   bench/time_to_solution/run.sh [NX NY NZ [CORES ...]]
#
# Defaults: 100 20 20 (40,000 cells), cores 1 and 8. The channel is the simpleFoam peer's
# (bench/openfoam-channel: 10 m x 1 m x 0.5 m, 0.5 m/s, standard k-epsilon, wall functions,
# rigid lid; openfoam/ here is that case with a residual control and up to 5000 iterations),
# written for vemto-batch by write_case.sh with the smooth wall law. Per core count, one after
# the other:
#   - vemto-batch with the default solver options, to its convergence limit (F 206 0, the serial
#     paths, on 1 core; F 206 CORES otherwise);
#   - vemto-batch with the options the README recommends for long, shallow grids (RECOMMENDED);
#   - the same with simpleFoam's start values, the channel's mean velocity (START, G 18);
#   - simpleFoam on the copy of the peer case in openfoam/ (residual control p, U, k and epsilon
#     1e-4: U's cross components and k stall near 1e-4 and 2.5e-5 on this mesh, so a 1e-5 limit
#     is never reached), with CORES MPI ranks (simple decomposition along the channel, waiting
#     ranks yield).
# Wall seconds are those of the solving process (vemto-batch: reading and grid build included;
# simpleFoam: after blockMesh and decomposePar). Prints one table row per run and the comparison
# of each answer with simpleFoam's (compare.py: pressure slope of the developed reach and the
# centre-line velocity profile). Keeps the run directories under $KEEP when that is set; with
# SKIP_DEFAULTS=1 leaves out the runs with the default options (thousands of iterations on large
# meshes).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
nx=${1:-100} ny=${2:-20} nz=${3:-20}
shift $(($# < 3 ? $# : 3))
cores=("$@")
[ ${#cores[@]} -gt 0 ] || cores=(1 8)
exe=$(realpath "${VEMTO_BATCH:-$here/../../build/release/vemto-batch}")
RECOMMENDED=("F 168 2" "K 5 0 0 0 10 0 0" "K 3 1.0 1.0 1.0 0.3 1.0 1.0" "K 4 1 1 1 2 1 1")
# The start values of the simpleFoam case (its internal field: 0.5 m/s along the channel, k 1e-3,
# epsilon 1e-4), the channel's mean velocity, as the guide recommends for straight reaches.
START=("G 18 0.5 0 0 0 0.001 0.0001")
work=${KEEP:-$(mktemp -d)}
mkdir -p "$work"
[ -n "${KEEP:-}" ] || trap 'rm -rf "$work"' EXIT
trap 'exit 143' TERM INT

command -v simpleFoam >/dev/null || apt-get install -y -qq openfoam >/dev/null
bashrc=$(dpkg -L openfoam 2>/dev/null | grep -m1 '/etc/bashrc$')
export WM_PROJECT_DIR=$(dirname "$(dirname "$bashrc")")
set +u; source "$bashrc" 2>/dev/null; set -u

seconds() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", b - a }'; }

vemto() {  # name cores [control lines]
    local dir=$work/$1 n=$2
    shift 2
    "$here/write_case.sh" "$dir" "$nx" "$ny" "$nz" "$((n == 1 ? 0 : n))" "$@"
    local start=$EPOCHREALTIME
    (cd "$dir" && "$exe" > out.txt 2> err.txt) || true
    local t; t=$(seconds "$start" "$EPOCHREALTIME")
    local it; it=$(sed -n 's/^Converged after \([0-9]*\) outer.*/\1/p' "$dir/out.txt")
    echo "${it:-not converged ($(grep -c '^Iter' "$dir/out.txt"))} $t"
}

simplefoam() {  # name cores
    local dir=$work/$1 n=$2
    rm -rf "$dir"
    cp -r "$here/openfoam" "$dir"
    sed -i "s/(100 20 20)/($nx $ny $nz)/" "$dir/system/blockMeshDict"
    (cd "$dir" && blockMesh > log.blockMesh 2>&1)
    local start
    if [ "$n" -gt 1 ]; then
        printf 'FoamFile { version 2.0; format ascii; class dictionary; object decomposeParDict; }\nnumberOfSubdomains %d;\nmethod simple;\nsimpleCoeffs { n (%d 1 1); delta 0.001; }\n' "$n" "$n" > "$dir/system/decomposeParDict"
        (cd "$dir" && decomposePar > log.decompose 2>&1)
        start=$EPOCHREALTIME
        # Ranks that wait yield the processor (as vemto-batch's threads wait passively on a busy
        # machine); polling ranks beside other work slow the run many times over.
        (cd "$dir" && mpirun --allow-run-as-root --oversubscribe --mca mpi_yield_when_idle 1 -np "$n" \
            simpleFoam -parallel > log.simpleFoam 2>&1)
        local t; t=$(seconds "$start" "$EPOCHREALTIME")
        (cd "$dir" && reconstructPar -latestTime > log.reconstruct 2>&1)
    else
        start=$EPOCHREALTIME
        (cd "$dir" && simpleFoam > log.simpleFoam 2>&1)
        local t; t=$(seconds "$start" "$EPOCHREALTIME")
    fi
    local it; it=$(grep -m1 -o 'SIMPLE solution converged in [0-9]*' "$dir/log.simpleFoam" | awk '{print $NF}')
    echo "${it:-not converged} $t"
}

echo "mesh $nx x $ny x $nz ($((nx * ny * nz)) cells); $(nproc) processors; load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '| %-5s | %-33s | %-10s | %-8s | %-9s | %-22s |\n' cores run iterations "wall s" "simpleFoam / run" "answer against simpleFoam"
for n in "${cores[@]}"; do
    read -r fit ft < <(simplefoam "foam$n" "$n")
    rows=("simpleFoam|$fit|$ft|foam$n")
    if [ "${SKIP_DEFAULTS:-0}" != 1 ]; then
        read -r dit dt < <(vemto "default$n" "$n")
        rows+=("vemto-batch, defaults|$dit|$dt|default$n")
    fi
    read -r rit rt < <(vemto "recommended$n" "$n" "${RECOMMENDED[@]}")
    rows+=("vemto-batch, recommended|$rit|$rt|recommended$n")
    read -r sit st < <(vemto "start$n" "$n" "${RECOMMENDED[@]}" "${START[@]}")
    rows+=("vemto-batch, recommended + start|$sit|$st|start$n")
    for row in "${rows[@]}"; do
        IFS='|' read -r name it t dir <<< "$row"
        cmp=$(python3 "$here/compare.py" "$nx" "$ny" "$nz" "$work/$dir" "$work/foam$n" | sed -n 's/^difference: //p')
        printf '| %-5s | %-33s | %-10s | %-8s | %-9s | %-22s |\n' "$n" "$name" "$it" "$t" \
            "$(awk -v a="$ft" -v b="$t" 'BEGIN { printf "%.2f", a / b }')" "$cmp"
    done
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
