#!/usr/bin/env bash
# libFuzzer sessions of the three fuzz targets (clang): scripts/fuzz.sh [seconds per target] [target...]
#   reader   the reader alone: the same as the reference reader kept with the tests (tests/support),
#            with its parts kept apart and in the tree, and cursors read the parts as the whole
#   convert  the whole conversion of a design file in a scratch folder
#   artmap   the art map with the pauses: art-map bytes and design bytes from one input
# Seeds: fuzz/corpus (the design seeds, taken whole), examples/sample, fuzz/artmap-corpus and the
# public JSON test suite beside the checkout. New inputs go to build/fuzz/corpus-<target>; a crash
# is written to build/fuzz/ and ends the script with a failure.
set -eu
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(reader convert artmap)
jobs=${JOBS:-4}
cd "$(dirname "$0")/.."
root=$PWD
command -v clang++ >/dev/null || { echo "needs clang++: scripts/install-deps.sh fuzz installs it (as root)" >&2; exit 1; }

out=build/fuzz
mkdir -p "$out/obj"
flags=(-std=c++20 -O1 -g -Wall -Wextra -Werror -fno-omit-frame-pointer -fsanitize=address,undefined
       -fno-sanitize-recover=all -Isrc)

# The sources once, with the coverage the fuzzer steers by; a file is rebuilt when it or a header changed.
sources=$(git ls-files 'src/*.cpp' | grep -v -e '^src/driver/main.cpp$' -e '^src/driver/platform_' -e '^src/driver/watch_'
  echo src/driver/platform_posix.cpp src/driver/watch_posix.cpp)
newest_header=$(ls -t $(git ls-files 'src/*.h') | head -1)
objects=()
stale=()
for source in $sources; do
  object=$out/obj/$(echo "$source" | tr / _).o
  objects+=("$object")
  if [ ! -f "$object" ] || [ "$source" -nt "$object" ] || [ "$newest_header" -nt "$object" ]; then
    stale+=("$source")
  fi
done
export FLAGS="${flags[*]} -fsanitize=fuzzer-no-link" OUT="$out"
printf '%s\n' "${stale[@]}" | grep . | xargs -r -P "$jobs" -I{} sh -c \
  'clang++ $FLAGS -c "$1" -o "$OUT/obj/$(echo "$1" | tr / _).o"' _ {}

# The art-map seeds also hold the sample's art map with the sample design, made from the current files.
mkdir -p "$out/artmap-seeds"
{ cat examples/sample/MORVArtMap.txt; printf '\n%%%%design%%%%\n'; cat examples/sample/design.json; } \
  > "$out/artmap-seeds/sample.txt"

# Long enough for the largest project seed.
largest=$(find fuzz/corpus fuzz/artmap-corpus examples/sample "$out/artmap-seeds" -type f -printf '%s\n' | sort -n | tail -1)
max_len=$(( largest + 4096 ))

suite=../shared/corpora/jsontestsuite
[ -d "$suite" ] || { echo "$suite is not there: fuzzing without the JSON test suite seeds"; suite=; }

status=0
for target in "${targets[@]}"; do
  extra=()
  [ "$target" = reader ] && extra=(-Itests tests/support/reference_reader.cpp)
  clang++ "${flags[@]}" -fsanitize=fuzzer "fuzz/${target}_fuzzer.cpp" "${extra[@]}" "${objects[@]}" -o "$out/${target}_fuzzer"
  mkdir -p "$out/corpus-$target"
  seeds=(fuzz/corpus examples/sample)
  [ "$target" = artmap ] && seeds+=(fuzz/artmap-corpus "$out/artmap-seeds")
  [ -n "$suite" ] && seeds+=("$suite")
  echo "== fuzzing $target for $seconds s (max_len $max_len)"
  (cd "$out" && "./${target}_fuzzer" -max_total_time="$seconds" -max_len="$max_len" -timeout=20 \
     -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$root/$out/${target}-" \
     "corpus-$target" "${seeds[@]/#/$root/}" 2>"${target}.log") || status=1
  grep -E '^(stat::number_of_executed_units|stat::new_units_added|#[0-9]+ *DONE)' "$out/${target}.log" || true
  echo "corpus-$target: $(ls "$out/corpus-$target" | wc -l) inputs"
  [ $status -eq 0 ] || { tail -40 "$out/${target}.log"; break; }
done
exit $status
