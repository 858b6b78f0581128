#!/usr/bin/env bash
# Converts the bundled sample design in a scratch copy and says where the outputs are.
set -eu
binary=$1
out=$2
rm -rf "$out"
mkdir -p "$out"
cp examples/sample/* "$out/"
status=0
"$binary" --no-pause "$out/design.json" </dev/null || status=$?
echo
echo "exit code: $status"
echo "outputs in $out:"
ls -1 "$out"
exit $status
