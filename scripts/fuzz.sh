#!/usr/bin/env bash
# A long fuzzing run of the whole conversion with libFuzzer (clang): scripts/fuzz.sh [seconds]
# New inputs that find new paths are kept in build/fuzz/corpus; crashes are written to build/fuzz/.
set -eu
seconds=${1:-300}
cd "$(dirname "$0")/.."
command -v clang++ >/dev/null || { echo "needs clang++ (apt-get install clang)"; exit 1; }
mkdir -p build/fuzz/corpus
clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -Isrc \
  fuzz/convert_fuzzer.cpp $(git ls-files 'src/*.cpp' | grep -v 'src/driver/main.cpp') -o build/fuzz/convert_fuzzer
cd build/fuzz
./convert_fuzzer -max_total_time="$seconds" -max_len=4096 corpus ../../fuzz/corpus ../../examples/sample
