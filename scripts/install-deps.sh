#!/usr/bin/env bash
# Installs what the build (scripts/install-deps.sh build), the tests as well (... test) or the fuzz
# targets (... fuzz: clang and its libFuzzer runtime) need, when it is missing: Debian packages via
# apt-get when run as root; otherwise prints the one apt-get line to run.
set -eu
packages=(cmake make g++)
case "${1:-test}" in
  build) ;;
  test) packages+=(libgtest-dev) ;;
  fuzz) packages=(clang libclang-rt-dev) ;;
  *) echo "usage: $0 [build|test|fuzz]" >&2; exit 2 ;;
esac
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "missing packages; run as root:" >&2
  echo "  apt-get install -y ${missing[*]}" >&2
  exit 1
fi
