#!/usr/bin/env bash
# Processor time of two vemto-batch builds on one case, measured on a loaded machine: runs A and B
# in turn (A B A B ...) on the same processors (taskset -c CPUS), each in a fresh copy of the case,
# and prints per build the median, smallest and largest processor time (user + system, from
# /usr/bin/time) with the wall time of the median run, the ratio of the medians, and whether every
# run wrote the same "result" bytes as the first run of A. Processor time is the figure to compare where other work shares the
# processors: it leaves out the time the run waits for a processor.
#
#   bench/iteration_cost/ab.sh A B CASE_DIR [CPUS [ROUNDS]]
#
# CASE_DIR holds "control" and the grid (e.g. from ../time_to_solution/write_case.sh, with K 1 set
# to a fixed iteration count); CPUS defaults to 3, ROUNDS to 7. Set OMP_WAIT_POLICY=passive for
# threaded cases.
set -eu
a=$(realpath "$1") b=$(realpath "$2") case=$(realpath "$3") cpus=${4:-3} rounds=${5:-7}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
run() {  # exe label n
    local dir=$work/$2$3
    cp -r "$case" "$dir"
    (cd "$dir" && /usr/bin/time -f "%U %S %e" -o time.txt taskset -c "$cpus" "$1" > out.txt 2> err.txt) || true
    awk -v l="$2" '{ printf "%s %.3f %.3f\n", l, $1 + $2, $3 }' "$dir/time.txt" >> "$work/times"
    if [ -f "$work/ref" ]; then cmp -s "$dir/result" "$work/ref" || echo "$2 run $3: result differs" >> "$work/diffs"
    else cp "$dir/result" "$work/ref"; fi
    rm -rf "$dir"
}
for n in $(seq 1 "$rounds"); do run "$a" A "$n"; run "$b" B "$n"; done
median() { awk -v l="$1" '$1 == l { print $2 }' "$work/times" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
for l in A B; do
    awk -v l="$l" '$1 == l { print $2, $3 }' "$work/times" | sort -n | awk -v l="$l" '
        { cpu[NR] = $1; wall[NR] = $2 }
        END { printf "%s: processor time median %.3f s (min %.3f, max %.3f), wall of the median run %.2f s, %d runs\n",
                     l, cpu[int((NR + 1) / 2)], cpu[1], cpu[NR], wall[int((NR + 1) / 2)], NR }'
done
awk -v a="$(median A)" -v b="$(median B)" 'BEGIN { printf "B / A (medians): %.3f\n", b / a }'
if [ -f "$work/diffs" ]; then cat "$work/diffs"; else echo "every run wrote the same result bytes"; fi
