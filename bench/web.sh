#!/usr/bin/env bash
# The WebAssembly build under other compile and link settings, timed against today's on the 50 MB
# design: each variant built into build/wasm-NAME with its page in build/web-NAME, then converted in
# the page's worker in Chromium and as the Node entry, the variants taking turns run by run
# (web/bench.mjs; every run's files are checked against the native build's).
# Usage: bench/web.sh [runs [NAME='cmake options' ...]]     (default: 11 runs of the variants below)
#   e.g. bench/web.sh 7 today= both='-DCMAKE_CXX_FLAGS="-msimd128 -flto"'
set -eu
cd "$(dirname "$0")/.."
runs=${1:-11}
[ $# -gt 0 ] && shift
jobs=${JOBS:-2}
if [ $# -eq 0 ]; then
  set -- today= simd=-DCMAKE_CXX_FLAGS=-msimd128 lto=-DCMAKE_CXX_FLAGS=-flto o2link=-DCMAKE_EXE_LINKER_FLAGS=-O2
fi
design=build/bench-web/design.json
mkdir -p "$(dirname "$design")"
[ -f "$design" ] || python3 bench/make_design.py 50 "$design"
pages=()
for variant in "$@"; do
  name=${variant%%=*}
  eval "options=(${variant#*=})"
  # Every variant sets both flag variables, so a folder built before under other options forgets them.
  scripts/build-web.sh "$jobs" "build/wasm-$name" "build/web-$name" -DCMAKE_CXX_FLAGS= -DCMAKE_EXE_LINKER_FLAGS= \
    "${options[@]}" >/dev/null
  pages+=("$name=build/web-$name")
done
node web/bench.mjs --runs "$runs" --design "$design" "${pages[@]}"
