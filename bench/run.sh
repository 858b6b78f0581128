#!/usr/bin/env bash
# Measures whole conversions side by side with their peers on the same synthetic designs:
#   (a) convertmorv --no-pause converting the design, one level at a time and with 4 at once,
#   (b) RapidJSON parsing it into a Document and writing it back with its PrettyWriter,
#   (c) simdjson parsing it into its DOM,
#   (d) the floors: reading the file once, and writing the converter's output bytes once.
# Wall time is the median of several runs, peak memory the largest resident set of those runs.
# Usage: bench/run.sh [SIZES] [STRESS_SIZES] [RUNS]   (defaults "10 100 1000", "100 300", 5)
# Writes the table to standard output and to build/bench/results.md.
set -eu
cd "$(dirname "$0")/.."
sizes=${1:-"10 100 1000"}
stress=${2-"100 300"}
runs=${3:-5}
# convertmorv is measured converting one level at a time (on one core) and with each of these
# numbers of levels at once; the peers run once per design.
jobsList=${BENCH_JOBS:-"1 4"}

scripts/install-deps.sh bench

cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DMORV_TESTS=OFF -DMORV_BENCH=ON >/dev/null
cmake --build build/bench -j 4 >/dev/null
bin=build/bench
data=build/bench/data
mkdir -p "$data"

# median of the wall times and the largest peak of `runs` runs of a command: "seconds kib"
measure() {
  local times=() peak=0 line
  for _ in $(seq "$runs"); do
    line=$(/usr/bin/time -f "%e %M" "$@" 2>&1 >/dev/null </dev/null | tail -1)
    times+=("${line% *}")
    [ "${line#* }" -gt "$peak" ] && peak=${line#* }
  done
  printf '%s\n' "${times[@]}" | sort -g | awk -v peak="$peak" '{a[NR]=$1} END {print a[int((NR+1)/2)], peak}'
}

out=build/bench/results.md
{
  echo "| design | MB | jobs | convertmorv s | MB/s | MiB | RapidJSON s | MiB | simdjson s | MiB | read floor s | write floor s | time vs RapidJSON | memory vs RapidJSON | time vs simdjson | ms per MB |"
  echo "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|"
} >"$out"
row() {
  local shape=$1 size=$2 dir="$data/$1-$2"
  mkdir -p "$dir"
  [ -f "$dir/design.json" ] || python3 bench/make_design.py "$size" "$dir/design.json" "$shape" >/dev/null
  printf '"camp" "camp.png"\n"chest" "chest.png"\n"walls" "w.png" "d.png"\n' >"$dir/MORVArtMap.txt"
  local mb
  mb=$(stat -c %s "$dir/design.json" | awk '{printf "%.1f", $1 / 1048576}')
  read -r ct cm < <(measure "$bin/convertmorv" --no-pause --jobs 1 "$dir/design.json")
  local written
  written=$(find "$dir" -maxdepth 1 -type f ! -name design.json ! -name MORVArtMap.txt ! -name peer.json -printf '%s\n' | awk '{s+=$1} END {print s}')
  read -r rt rm < <(measure "$bin/rapidjson_pretty" "$dir/design.json" "$dir/peer.json")
  read -r st sm < <(measure "$bin/simdjson_parse" "$dir/design.json")
  read -r ft _ < <(measure "$bin/bench_floors" read "$dir/design.json")
  read -r wt _ < <(measure "$bin/bench_floors" write "$dir/floor.out" "$written")
  rm -f "$dir/peer.json" "$dir/floor.out"
  local jobs
  for jobs in $jobsList; do
    [ "$jobs" = 1 ] || read -r ct cm < <(measure "$bin/convertmorv" --no-pause --jobs "$jobs" "$dir/design.json")
    awk -v shape="$shape" -v mb="$mb" -v jobs="$jobs" -v ct="$ct" -v cm="$cm" -v rt="$rt" -v rm="$rm" -v st="$st" \
        -v sm="$sm" -v ft="$ft" -v wt="$wt" 'BEGIN {
      printf "| %s | %s | %s | %.2f | %.0f | %.0f | %.2f | %.0f | %.2f | %.0f | %.2f | %.2f | %.2f | %.2f | %.2f | %.1f |\n",
        shape, mb, jobs, ct, mb / ct, cm / 1024, rt, rm / 1024, st, sm / 1024, ft, wt, ct / rt, cm / rm, ct / st,
        1000 * ct / mb }' |
      tee -a "$out"
  done
}
echo "machine: $(nproc) cores, $(awk '/MemTotal/ {printf "%.0f GiB", $2 / 1048576}' /proc/meminfo), $(uname -m); $runs runs each, medians"
for s in $sizes; do row normal "$s"; done
for s in $stress; do row stress "$s"; done
