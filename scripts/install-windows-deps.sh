#!/usr/bin/env bash
# Installs the cross compiler of the Windows build and the Wine that runs its test, when missing:
# Debian packages via apt-get when run as root. Otherwise prints the apt-get line to run and exits
# with 3, which `make test` takes as "skip the Windows test".
set -eu
packages=(g++-mingw-w64-x86-64-posix wine64)
. "$(dirname "$0")/debian-packages.sh"
install_missing " for the Windows build" 3 "${packages[@]}"
