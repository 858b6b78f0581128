#!/usr/bin/env bash
# Converts the sample design and stores what it gives as examples/sample-expected/, for review
# (git diff) and for the sample test: the files, standard output as console.txt, standard error
# (the warnings and the summary) as summary.txt, with {folder} for the folder the run was in, and the
# --report records as report.jsonl.
# Usage: scripts/update-sample-expected.sh path/to/convertmorv
set -eu
cd "$(dirname "$0")/.."
binary=${1:-build/release/convertmorv}
work=$(mktemp -d)
cp examples/sample/* "$work/"
"$binary" --no-pause --report "$work/report.jsonl" "$work/design.json" </dev/null >"$work/console.txt" \
  2>"$work/summary.txt" || true
rm -rf examples/sample-expected
mkdir -p examples/sample-expected
for f in "$work"/*; do
  name=$(basename "$f")
  case "$name" in design.json|MORVArtMap.txt) ;; *) cp "$f" examples/sample-expected/ ;; esac
done
sed -i "s|$work/||g" examples/sample-expected/console.txt
sed -i "s|$work/|{folder}|g" examples/sample-expected/summary.txt
rm -rf "$work"
ls examples/sample-expected
