#!/usr/bin/env bash
# Runs the answer-time benchmark of the desktop program (main.cpp beside this script) on the straight
# channel of ../time_to_solution/write_case.sh with NX x NY x NZ cells (default 500 x 50 x 40, one
# million cells), ITERATIONS outer steps (default 5) on THREADS threads (F 206, default 4), with
# Qt's offscreen platform. Prints the outer steps of the run and the figures of the benchmark.
#
#   bench/desktop_latency/run.sh [NX NY NZ [ITERATIONS [THREADS [path/to/vemto-desktop-latency]]]]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
nx=${1:-500} ny=${2:-50} nz=${3:-40} iters=${4:-5} threads=${5:-4}
exe=$(realpath "${6:-$here/../../build/release/bench/vemto-desktop-latency}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
trap 'exit 143' TERM INT
"$here/../time_to_solution/write_case.sh" "$work" "$nx" "$ny" "$nz" "$threads"
sed -i "s/^K 1 .*/K 1 $iters 50000/" "$work/control"
QT_QPA_PLATFORM=offscreen "$exe" "$work"
