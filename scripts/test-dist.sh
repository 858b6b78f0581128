#!/usr/bin/env bash
# Checks what `make dist` made in DIST_FOLDER: the three artifacts by name, each one's listing
# against the files it must hold, the Linux program statically linked (objdump -p: no shared library,
# so no glibc version needed) and converting the sample as examples/sample-expected/ shows, the
# Windows README with CR LF line ends, the manual page with the message tables; then, as root, the
# .deb installed with dpkg -i, its program run on the sample and its manual page found, and the
# package removed with dpkg -r.
#
#   scripts/test-dist.sh DIST_FOLDER WEB_PAGE
#
# WEB_PAGE is the single-file page that the zip takes when it is there; when it is not, the zip is
# checked without it, and a "skipped:" line says so.
set -eu
[ $# -eq 2 ] || { echo "usage: $0 DIST_FOLDER WEB_PAGE" >&2; exit 2; }
root=$(cd "$(dirname "$0")/.." && pwd)
dist=$(realpath "$1")
page=$2
version=$(sed -n 's/^project(convertmorv VERSION \([0-9.]*\) .*/\1/p' "$root/CMakeLists.txt")
zip=convertmorv-$version-windows-x86_64.zip
tgz=convertmorv-$version-linux-x86_64.tar.gz
deb=convertmorv_${version}_amd64.deb
scratch=$(mktemp -d /tmp/morv-dist.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
start=$SECONDS
checks=0
failures=0
fail() {
  echo "FAIL [$1]: $2"
  failures=$((failures + 1))
}
# expect NAME ACTUAL EXPECTED: one check of a whole listing or text.
expect() {
  checks=$((checks + 1))
  [ "$2" = "$3" ] || fail "$1" $'got:\n'"$2"$'\nexpected:\n'"$3"
}

expect artifacts "$(cd "$dist" && ls)" "$(printf '%s\n' "$tgz" "$zip" "$deb" | sort)"

# The listings, folders left out, in name order.
zipPage=convertmorv.html
if [ ! -f "$page" ]; then
  echo "skipped: dist zip page: $page is missing (make web makes it), so the zip was checked without it"
  zipPage=
fi
top=convertmorv-$version-windows-x86_64
expect zip "$(unzip -Z1 "$dist/$zip" | grep -v '/$' | sort)" \
  "$(printf "$top/%s\n" README.txt convertmorv.exe $zipPage sample/MORVArtMap.txt sample/design.json | sort)"
top=convertmorv-$version-linux-x86_64
expect tar.gz "$(tar tzf "$dist/$tgz" | grep -v '/$' | sort)" \
  "$(printf "$top/%s\n" README.md convertmorv convertmorv.1 sample/MORVArtMap.txt sample/design.json | sort)"
expect deb "$(dpkg-deb -c "$dist/$deb" | awk '{print $6}' | grep -v '/$' | sort)" \
  "$(printf './usr/%s\n' bin/convertmorv share/doc/convertmorv/README.md share/doc/convertmorv/examples/MORVArtMap.txt \
    share/doc/convertmorv/examples/design.json share/man/man1/convertmorv.1.gz | sort)"
expect deb-control "$(dpkg-deb -f "$dist/$deb" Package Version Architecture)" \
  "Package: convertmorv
Version: $version
Architecture: amd64"

mkdir "$scratch/zip" "$scratch/tgz"
unzip -q "$dist/$zip" -d "$scratch/zip"
tar xzf "$dist/$tgz" -C "$scratch/tgz"
windows=$scratch/zip/convertmorv-$version-windows-x86_64
linux=$scratch/tgz/convertmorv-$version-linux-x86_64
expect readme.txt "$(tr -d '\r' <"$windows/README.txt" | cmp - "$root/README.md" && grep -c $'[^\r]$' "$windows/README.txt")" 0
expect exe "$(head -c 2 "$windows/convertmorv.exe")" MZ
[ -z "$zipPage" ] || expect page "$(cmp "$windows/convertmorv.html" "$page" && echo same)" same

# Statically linked: objdump -p shows no shared library and no version of glibc that it needs.
checks=$((checks + 1))
needs=$(objdump -p "$linux/convertmorv" | grep -E 'NEEDED|GLIBC_' || true)
[ -z "$needs" ] || fail linking $'the Linux program needs:\n'"$needs"

# same_as_expected FOLDER: the output files in FOLDER are those of examples/sample-expected/.
same_as_expected() {
  local file name
  for file in "$root"/examples/sample-expected/*; do
    name=${file##*/}
    case $name in console.txt | summary.txt | report.jsonl) continue ;; esac
    checks=$((checks + 1))
    cmp -s "$file" "$1/$name" || fail "$2" "$name differs from examples/sample-expected/$name"
  done
}
(cd "$linux/sample" && ../convertmorv --no-pause design.json >"$scratch/tgz.out" 2>&1 </dev/null) || fail tar.gz "the sample did not convert: $(tail -3 "$scratch/tgz.out")"
same_as_expected "$linux/sample" tar.gz

# The manual page: --help's options and the README's message tables.
checks=$((checks + 1))
for text in '^\.SH OPTIONS\|--no-pause' '^\.SH MESSAGES' 'Not Implemetned cd941' 'Cause: a member the converter reads is not in the object' \
  '^\.SH "REPORT FILE"'; do
  grep -q -e "$text" "$linux/convertmorv.1" || fail man "no '$text' in convertmorv.1"
done
if command -v man >/dev/null; then
  warnings=$(MANWIDTH=80 man --warnings -l "$linux/convertmorv.1" 2>&1 >/dev/null || true)
  [ -z "$warnings" ] || fail man $'groff warns:\n'"$warnings"
fi

# The .deb installed, run and removed. Other checkouts on this machine may do the same at once: one
# at a time, and dpkg's own lock waited for.
dpkg_retrying() {
  local try
  for try in $(seq 60); do
    if dpkg "$@" >"$scratch/dpkg.log" 2>&1; then return 0; fi
    grep -q 'lock' "$scratch/dpkg.log" || break
    sleep 2
  done
  cat "$scratch/dpkg.log"
  return 1
}
if [ "$(id -u)" -ne 0 ]; then
  echo "skipped: dist deb install: not root, so the .deb was not installed"
else
  exec 9>/tmp/convertmorv-deb-test.lock
  flock 9
  if dpkg-query -W -f='${Status}' convertmorv 2>/dev/null | grep -q "install ok installed"; then
    echo "skipped: dist deb install: a convertmorv package is installed already; it was left as it is"
  else
    checks=$((checks + 1))
    if dpkg_retrying -i "$dist/$deb"; then
      mkdir "$scratch/installed"
      cp /usr/share/doc/convertmorv/examples/* "$scratch/installed/"
      (cd "$scratch/installed" && convertmorv --no-pause design.json >"$scratch/deb.out" 2>&1 </dev/null) || fail deb "the sample did not convert: $(tail -3 "$scratch/deb.out")"
      [ "$(command -v convertmorv)" = /usr/bin/convertmorv ] || fail deb "convertmorv is $(command -v convertmorv), not /usr/bin/convertmorv"
      same_as_expected "$scratch/installed" deb
      if command -v man >/dev/null; then
        [ "$(man -w convertmorv 2>&1)" = /usr/share/man/man1/convertmorv.1.gz ] || fail deb "man -w convertmorv: $(man -w convertmorv 2>&1)"
      fi
      dpkg_retrying -r convertmorv || fail deb "dpkg -r failed"
      [ ! -e /usr/bin/convertmorv ] || fail deb "/usr/bin/convertmorv is still there after dpkg -r"
    else
      fail deb "dpkg -i failed"
    fi
  fi
  flock -u 9
fi

if [ $failures -ne 0 ]; then
  echo "dist: $failures failures in $checks checks"
  exit 1
fi
echo "dist: the artifacts hold what they must in all $checks checks ($((SECONDS - start)) s)"
