#!/usr/bin/env bash
# Converts the bundled sample design in a scratch copy, says where the outputs are and what the
# messages of the run were, and compares the outputs with the reviewed ones.
set -eu
binary=$1
out=$2
rm -rf "$out"
mkdir -p "$out"
cp examples/sample/* "$out/"
status=0
"$binary" --no-pause "$out/design.json" </dev/null || status=$?
echo
echo
echo "exit code: $status"
echo "outputs in $out:"
ls -1 "$out"
log="$out/JReaderErrors.txt"
if [ -s "$log" ]; then
  reports=$(grep -c 'Error occurred at line number' "$log" || true)
  echo
  echo "The $reports report(s) above (\"Cannot determine weapon type ...\" and the like) are expected: the"
  echo "sample design holds, on purpose, values the converter cannot convert (it knows no weapon type but"
  echo "\"hand_thrown\"), to show how a problem is reported and the run goes on. Each report was also"
  echo "logged, with its line in design.json, in $log (README: \"Messages and what they mean\")."
fi
expected=examples/sample-expected
differ=()
for f in "$expected"/*; do
  name=$(basename "$f")
  case "$name" in console.txt|summary.txt) continue ;; esac
  cmp -s "$f" "$out/$name" || differ+=("$name")
done
echo
if [ ${#differ[@]} -eq 0 ]; then
  echo "Every output file matches the reviewed one in $expected/."
else
  echo "These output files differ from the reviewed ones in $expected/: ${differ[*]}"
fi
exit $status
