#!/usr/bin/env bash
# Builds and runs the parse benchmark (Release), with RapidJSON as the peer when it is installed
# (as root this installs Debian's rapidjson-dev). Usage: scripts/bench.sh [megabytes] [runs]
set -eu
cd "$(dirname "$0")/.."
if ! dpkg-query -W -f='${Status}' rapidjson-dev 2>/dev/null | grep -q "install ok installed"; then
  if [ "$(id -u)" -eq 0 ]; then apt-get install -y -qq rapidjson-dev >/dev/null || true; fi
fi
cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DMORV_TESTS=OFF -DMORV_BENCH=ON >/dev/null
cmake --build build/bench --target parse_bench convertmorv -j "$(nproc)" >/dev/null
build/bench/parse_bench "${1:-256}" "${2:-5}"
