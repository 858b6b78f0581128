#!/usr/bin/env bash
# The tests of the WebAssembly build: the Node entry against the native converter, and the page in
# Chromium. Installs what they need when run as root; elsewhere, without the tools, says so and
# passes. Usage: scripts/test-web.sh [jobs]   (the native build must be there: make build)
set -eu
cd "$(dirname "$0")/.."
jobs=${1:-2}
if ! scripts/install-deps.sh web; then
  echo "skipped: web: emscripten, chromium or Node.js missing (see above)"
  exit 0
fi
scripts/build-web.sh "$jobs"
node --test web/test/*.test.mjs
