#!/usr/bin/env bash
# Runs the worked example of docs/guide.md exactly as written: the shell block after the line
# "<!-- worked-example -->", in an empty folder, with vemto-batch on the PATH.
set -euo pipefail
guide=$1 exe_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
awk '/<!-- worked-example -->/ { on = 1; next } on && /^```sh/ { inside = 1; next } inside && /^```/ { exit } inside' \
    "$guide" > "$work/example.sh"
[ -s "$work/example.sh" ] || { echo "no worked example in $guide"; exit 1; }
cd "$work"
PATH="$exe_dir:$PATH" bash -euo pipefail example.sh > out.txt
grep -q "^Files written: boogie, koomin.bed, koordina.si1, koordina.t, unstruc$" out.txt || { cat out.txt; exit 1; }
grep -q "exit code 0$" out.txt
