#!/usr/bin/env bash
# Installs what the WebAssembly build and its browser tests need, when it is missing: Debian's
# emscripten, chromium, nodejs and npm via apt-get when run as root, and the page's npm packages
# (fflate, puppeteer-core) from web/package-lock.json into web/node_modules.
# Gives 0 when everything is there, 1 (after saying what is missing) otherwise.
set -eu
cd "$(dirname "$0")/.."
packages=(emscripten chromium nodejs npm)
# A node and npm that come from elsewhere serve as well as Debian's.
if command -v node >/dev/null && command -v npm >/dev/null; then packages=(emscripten chromium); fi
. scripts/debian-packages.sh
install_missing " for the web build" 1 "${packages[@]}"
if [ ! -f web/node_modules/.package-lock.json ] || [ web/package-lock.json -nt web/node_modules/.package-lock.json ]; then
  (cd web && npm ci --no-audit --no-fund --loglevel=error)
fi
