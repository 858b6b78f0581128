#!/usr/bin/env bash
# Builds the converter with Emscripten and lays out the page in build/web/: index.html, its style
# and scripts, convertmorv.js with convertmorv.wasm, and fflate's browser build for the zip.
# Usage: scripts/build-web.sh [jobs]
set -eu
cd "$(dirname "$0")/.."
jobs=${1:-2}
out=build/web
# Debian's emscripten runs its optimizer with Debian's node-acorn.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
if [ ! -f build/wasm/CMakeCache.txt ]; then
  toolchain=$(em-config EMSCRIPTEN_ROOT)/cmake/Modules/Platform/Emscripten.cmake
  cmake -S . -B build/wasm -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DMORV_PLATFORM=web -DMORV_TESTS=OFF
fi
cmake --build build/wasm -j "$jobs"
mkdir -p "$out"
cp build/wasm/convertmorv.js build/wasm/convertmorv.wasm "$out/"
cp web/index.html web/style.css web/app.js web/worker.js web/results.js web/levelmap.js web/reports.js \
  web/levels-worker.js "$out/"
cp web/node_modules/fflate/umd/index.js "$out/fflate.js"
echo "page in $out/ ($(stat -c %s "$out/convertmorv.wasm") bytes of wasm)"
