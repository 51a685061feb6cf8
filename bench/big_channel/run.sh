#!/bin/sh
# Times the start of a large straight channel: "control" reads a plan of 501 x 101 grid points
# from "koosurf" (made here, 1 m apart, bed 1 m below the water) and builds its grid in arrays
# sized for 2.5 million cells (F 65), then stops. Prints wall time and peak resident memory of
# each run (GNU time), its user and system time, and the memory lines of "boogie".
#
#   bench/big_channel/run.sh [path/to/vemto-batch] [runs]
#
# The default program is build/release/vemto-batch of this tree; the default is 3 runs.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
exe=$(realpath "${1:-$here/../../build/release/vemto-batch}")
runs=${2:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$here/control" "$work/control"
awk 'BEGIN { for (i = 1; i <= 501; i++) for (j = 1; j <= 101; j++)
                 printf "%d %d %f %f %f %f\n", i, j, i - 1, j - 1, -1.0, 0.0 }' > "$work/koosurf"
cd "$work"
n=1
while [ "$n" -le "$runs" ]; do
    /usr/bin/time -v "$exe" > stdout.txt 2> time.txt || { cat time.txt; exit 1; }
    wall=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' time.txt)
    user=$(sed -n 's/.*User time (seconds): //p' time.txt)
    sys=$(sed -n 's/.*System time (seconds): //p' time.txt)
    rss=$(sed -n 's/.*Maximum resident set size (kbytes): //p' time.txt)
    echo "run $n: wall $wall, user ${user} s, system ${sys} s, peak resident ${rss} kB"
    n=$((n + 1))
done
grep Mbytes boogie
