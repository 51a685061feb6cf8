#!/usr/bin/env bash
# The channel-flow benchmark (run.sh) on a machine that another job keeps busy: times the outer
# iterations of the 40,000-cell channel on 1 thread and on 8 threads, first on the machine as it
# is, then while a second 8-thread run of the same channel (the load) computes beside it, then on
# 6 and 8 threads beside a serial run of the channel (one busy processor). The
# wait policy is the program's own choice (see README, Threads on a shared machine) unless
# OMP_WAIT_POLICY or GOMP_SPINCOUNT is set: running this with GOMP_SPINCOUNT=300000 (the OpenMP
# runtime's own default) shows what long-spinning threads cost.
#
#   bench/channel_flow/loaded.sh [ITERATIONS [RUNS [path/to/vemto-batch]]]
#
# Defaults: 60 iterations, 2 runs per figure, build/release/vemto-batch of this tree. The load runs
# 100,000 iterations of the same channel and is stopped when the measurement ends.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
iters=${1:-60} runs=${2:-2}
exe=$(realpath "${3:-$here/../../build/release/vemto-batch}")

measure() {
    local label=$1 threads=$2
    "$here/run.sh" 100 20 20 "$iters" "$threads" "$runs" "$exe" | grep '^run' | sed "s/^/$label, $threads thread(s): /"
}

echo "wait policy: OMP_WAIT_POLICY=${OMP_WAIT_POLICY:-(unset)} GOMP_SPINCOUNT=${GOMP_SPINCOUNT:-(unset)}"
measure "as is" 1
measure "as is" 8

# The load: another 8-thread run of the channel, long enough to outlast the measurement.
"$here/run.sh" 100 20 20 100000 8 1 "$exe" >/dev/null 2>&1 &
load=$!
trap 'pkill -P "$load" 2>/dev/null; kill "$load" 2>/dev/null; wait 2>/dev/null' EXIT
sleep 3
measure "beside an 8-thread run" 1
measure "beside an 8-thread run" 8

# The second load: one serial run of the channel, one processor busy.
pkill -P "$load" 2>/dev/null || true
kill "$load" 2>/dev/null || true
wait 2>/dev/null || true
"$here/run.sh" 100 20 20 100000 0 1 "$exe" >/dev/null 2>&1 &
load=$!
sleep 3
measure "beside a serial run" 6
measure "beside a serial run" 8
