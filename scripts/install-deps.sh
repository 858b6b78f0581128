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
. "$(dirname "$0")/debian-packages.sh"
install_missing "" 1 "${packages[@]}"
