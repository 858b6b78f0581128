#!/usr/bin/env bash
# Installs the Debian packages that one part of the work needs, when they are missing:
#
#   scripts/install-deps.sh build     cmake, make, g++: the program alone
#   scripts/install-deps.sh test      the build's, and GoogleTest
#   scripts/install-deps.sh fuzz      clang and its libFuzzer runtime
#   scripts/install-deps.sh windows   the MinGW-w64 cross compiler and the Wine that runs its test
#   scripts/install-deps.sh web       emscripten, chromium, node and npm; then the page's npm packages
#                                     (fflate, puppeteer-core) from web/package-lock.json
#   scripts/install-deps.sh bench     the build's, python3, RapidJSON and simdjson
#   scripts/install-deps.sh dist      the build's, python3, help2man (the manual page), dpkg-dev
#                                     (the .deb's dependencies), unzip (the test's listing)
#
# Run as root it installs what is missing with apt-get. Otherwise, when something is missing, it
# prints the apt-get line to run and exits with 3 for windows and dist (`make test-windows` and
# `make test-dist` take that as "skip the test") and with 1 for the others (scripts/test-web.sh
# skips the web tests on any failure). Exits with 0 when everything is there, with 2 on a usage
# error.
set -eu
cd "$(dirname "$0")/.."
mode=${1:-}
status=1
case "$mode" in
  build) packages=(cmake make g++) ;;
  test) packages=(cmake make g++ libgtest-dev) ;;
  fuzz) packages=(clang libclang-rt-dev) ;;
  windows) packages=(g++-mingw-w64-x86-64-posix wine64) status=3 ;;
  web)
    packages=(emscripten chromium nodejs npm)
    # A node and npm that come from elsewhere serve as well as Debian's.
    if command -v node >/dev/null && command -v npm >/dev/null; then packages=(emscripten chromium); fi
    ;;
  bench) packages=(cmake make g++ python3 rapidjson-dev libsimdjson-dev) ;;
  dist) packages=(cmake make g++ python3 help2man dpkg-dev unzip) status=3 ;;
  *)
    echo "usage: $0 build|test|fuzz|windows|web|bench|dist" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then
    echo "installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
  else
    echo "missing packages for '$mode'; run as root:" >&2
    echo "  apt-get install -y --no-install-recommends ${missing[*]}" >&2
    exit "$status"
  fi
fi

if [ "$mode" = web ]; then
  if [ ! -f web/node_modules/.package-lock.json ] || [ web/package-lock.json -nt web/node_modules/.package-lock.json ]; then
    (cd web && npm ci --no-audit --no-fund --loglevel=error)
  fi
fi
