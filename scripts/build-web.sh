#!/usr/bin/env bash
# Builds the converter with Emscripten and lays out the page in build/web/: index.html, its style
# and scripts, convertmorv.js with convertmorv.wasm, and fflate's browser build for the zip; and the
# same page as one file that opens from disk, convertmorv.html (web/single-file.mjs).
# Usage: scripts/build-web.sh [jobs [build folder [page folder [cmake options...]]]]
# (default build/wasm and build/web; options given are set on every call, as bench/web.sh does)
set -eu
cd "$(dirname "$0")/.."
jobs=${1:-2}
build=${2:-build/wasm}
out=${3:-build/web}
shift $(($# < 3 ? $# : 3))
# Debian's emscripten runs its optimizer with Debian's node-acorn.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
if [ ! -f "$build/CMakeCache.txt" ] || [ $# -gt 0 ]; then
  toolchain=$(em-config EMSCRIPTEN_ROOT)/cmake/Modules/Platform/Emscripten.cmake
  cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DMORV_PLATFORM=web -DMORV_TESTS=OFF "$@"
fi
cmake --build "$build" -j "$jobs"
mkdir -p "$out"
cp "$build/convertmorv.js" "$build/convertmorv.wasm" "$out/"
cp web/index.html web/style.css web/app.js web/carried.js web/worker.js web/results.js web/levelmap.js \
  web/reports.js web/levels-worker.js "$out/"
cp web/node_modules/fflate/umd/index.js "$out/fflate.js"
node web/single-file.mjs "$out"
echo "page in $out/ ($(stat -c %s "$out/convertmorv.wasm") bytes of wasm);" \
  "as one file: $out/convertmorv.html ($(stat -c %s "$out/convertmorv.html") bytes)"
