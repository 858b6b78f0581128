#!/usr/bin/env bash
# Times whole conversions against RapidJSON (parse and pretty write, reading the design into a
# buffer and through a stream), simdjson (parse) and the floors of reading the design and writing the
# output, in rounds of paired runs on synthetic designs (bench/run.py says how). Builds the converter
# and the peers (Release) into build/bench/ first, and as root installs what they need
# (scripts/install-deps.sh bench).
#
#   bench/run.sh                                   every shape at every size: what `make bench` runs
#   bench/run.sh --shapes normal --sizes 100 --rounds 3      one design, in about a minute
#   bench/run.sh --shapes tiny --jobs "1 2 4 8" --peers ""   the cost of a level with more jobs
#
# Options: --shapes (normal databases dense stress tiny), --sizes (MB), --jobs, --rounds, --peers
# (rapidjson simdjson floors), --pin (runs of one thread on one processor); bench/run.py --help says
# more. The designs are made once into build/bench/data/ and kept; the table goes to standard output
# and to build/bench/results.md, every run to build/bench/runs.csv.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh bench
cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DMORV_TESTS=OFF -DMORV_BENCH=ON >/dev/null
cmake --build build/bench -j "${JOBS:-4}" >/dev/null
exec python3 bench/run.py "$@"
