# Sourced by the scripts that install what a part of the build needs.
# install_missing WHAT STATUS PACKAGE...: installs the Debian packages among PACKAGE that are not
# installed, with apt-get when run as root; otherwise prints the apt-get line to run (WHAT says what
# they are for) and exits with STATUS.
install_missing() {
  local what=$1 status=$2
  shift 2
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
  else
    echo "missing packages$what; run as root:" >&2
    echo "  apt-get install -y --no-install-recommends ${missing[*]}" >&2
    exit "$status"
  fi
}
