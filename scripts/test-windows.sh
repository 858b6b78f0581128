#!/usr/bin/env bash
# Runs the Windows build under Wine on the sample design and the test designs, with Windows paths,
# and checks that it writes the same files, the same standard output, the same standard error (the
# design's path aside) and the same exit code as the Linux build on the same inputs. A stopped run
# without --no-pause is checked to show its messages in message boxes instead of on standard error.
#
#   scripts/test-windows.sh LINUX_BINARY WINDOWS_EXE
#
# Wine runs in a scratch prefix whose drive Z: is the scratch folder of the Windows runs.
set -eu
shopt -s nullglob
[ $# -eq 2 ] || { echo "usage: $0 LINUX_BINARY WINDOWS_EXE" >&2; exit 2; }
root=$(cd "$(dirname "$0")/.." && pwd)
linuxBinary=$(realpath "$1")
exe=$(realpath "$2")
# Debian's wine64 package puts its loader outside PATH.
wine=$(command -v wine64 || true)
[ -n "$wine" ] || wine=/usr/lib/wine/wine64
[ -x "$wine" ] || { echo "wine64 not found" >&2; exit 1; }
wineserver=$(dirname "$wine")/wineserver
[ -x "$wineserver" ] || wineserver=$(command -v wineserver)

scratch=$(mktemp -d /tmp/morv-wine.XXXXXX)
export WINEPREFIX=$scratch/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
  "$wineserver" -k 2>/dev/null || true
  [ -n "${MORV_KEEP_SCRATCH:-}" ] || rm -rf "$scratch"
}
trap cleanup EXIT

start=$SECONDS
# The first run creates the prefix; the banner shows that the .exe starts at all.
banner=$("$wine" "$exe" --version 2>/dev/null)
if [ "$banner" != "I am ConvertMORV version 1.0007" ]; then
  echo "FAIL: the .exe under Wine printed '$banner' for --version" >&2
  exit 1
fi
mkdir -p "$scratch/linux" "$scratch/win" "$scratch/console" "$WINEPREFIX/drive_c/designs"
ln -sfn "$scratch/win" "$WINEPREFIX/dosdevices/z:"
# The relay trace of MessageBoxA shows each box's owner, text, title and buttons.
"$wine" reg add 'HKCU\Software\Wine\Debug' /v RelayInclude /d user32.MessageBoxA /f >/dev/null 2>&1

failures=0
fail() {
  echo "FAIL [$1]: $2"
  failures=$((failures + 1))
}

# Each case is one design folder, made twice: for the Linux run and for the Windows run.
# new_case NAME [WINDOWS_FOLDER]: the Windows folder is Z:\NAME\ unless one on C: is given.
new_case() {
  name=$1
  linuxDir=$scratch/linux/$name
  if [ $# -ge 2 ]; then
    winDir=$WINEPREFIX/drive_c/designs/$2
    winPath="C:\\designs\\$2\\"
  else
    winDir=$scratch/win/$name
    winPath="Z:\\$name\\"
  fi
  mkdir -p "$linuxDir" "$winDir"
}
# put FILE...: copies input files into both folders of the current case.
put() {
  cp "$@" "$linuxDir/"
  cp "$@" "$winDir/"
}
# design TEXT: writes the design file of the current case.
design() {
  printf '%s' "$1" >"$linuxDir/design.json"
  printf '%s' "$1" >"$winDir/design.json"
}

# run_case INPUT ARG...: runs both builds in the case's folder, with INPUT on standard input; an
# argument starting with "@" names a file of the case's folder (Linux path, or Windows path).
run_case() {
  local input=$1 arg linuxArgs=() winArgs=()
  shift
  for arg in "$@"; do
    case $arg in
      @*) linuxArgs+=("$linuxDir/${arg#@}") winArgs+=("$winPath${arg#@}") ;;
      *) linuxArgs+=("$arg") winArgs+=("$arg") ;;
    esac
  done
  local c=$scratch/console/$name
  local code=0
  (cd "$linuxDir" && printf '%s' "$input" | "$linuxBinary" "${linuxArgs[@]}") >"$c.linux.out" 2>"$c.linux.err" || code=$?
  echo $code >"$c.linux.code"
  code=0
  (cd "$winDir" && printf '%s' "$input" | "$wine" "$exe" "${winArgs[@]}") >"$c.win.out" 2>"$c.win.err" || code=$?
  echo $code >"$c.win.code"
}

# same: the Windows run of the current case matches the Linux run in everything.
same() {
  local c=$scratch/console/$name
  cmp -s "$c.linux.code" "$c.win.code" || fail "$name" "exit code $(<"$c.win.code"), Linux $(<"$c.linux.code")"
  cmp -s "$c.linux.out" "$c.win.out" || fail "$name" "standard output differs: $(cmp "$c.linux.out" "$c.win.out" 2>&1)"
  # Diagnostics name the design file by the path it was given.
  local linuxPattern=${linuxDir//./\\.} winPattern=${winPath//\\/\\\\}
  if ! diff <(sed "s|$linuxPattern/|{folder}|g" "$c.linux.err") <(sed "s|$winPattern|{folder}|g" "$c.win.err") >"$c.diff"; then
    fail "$name" "standard error differs:"$'\n'"$(head -20 "$c.diff")"
  fi
  local file
  for file in "$linuxDir"/* "$winDir"/*; do
    file=${file##*/}
    [ -e "$linuxDir/$file" ] || { fail "$name" "only the Windows run has $file"; continue; }
    [ -e "$winDir/$file" ] || { fail "$name" "only the Linux run has $file"; continue; }
    cmp -s "$linuxDir/$file" "$winDir/$file" || fail "$name" "$file differs: $(cmp "$linuxDir/$file" "$winDir/$file" 2>&1)"
  done
}

sample=$root/examples/sample
artMap=$sample/MORVArtMap.txt

new_case sample
put "$sample"/*
run_case "" --no-pause @design.json
same
# The test's own check that a real conversion happened, with CR LF files and no CR CR.
[ -s "$winDir/monsters.txt" ] && [ -s "$winDir/Level001.txt" ] || fail sample "no converted files"
grep -q $'\r$' "$winDir/monsters.txt" || fail sample "monsters.txt has no CR LF line ends"
if grep -q $'\r\r' "$winDir"/*.txt; then fail sample "a file holds CR CR"; fi

# Waiting for Enter: the console sends CR LF.
new_case sample-pausing
put "$sample"/*
run_case $'\r\n' @design.json
same

# A design dropped on the .exe: its full path, which may hold blanks, on drive C:.
new_case dropped "My Designs"
put "$sample"/*
run_case $'\r\n' "@design.json"
same

for corpus in "$root"/fuzz/corpus/*.json; do
  new_case "corpus-$(basename "$corpus" .json)"
  put "$artMap"
  cp "$corpus" "$linuxDir/design.json"
  cp "$corpus" "$winDir/design.json"
  run_case "" --no-pause @design.json
  same
done

# Rates of fire in every shape the C library reads as a number: hexadecimal, infinity, NaN, out of
# range, negative.
new_case rates
put "$artMap"
rated=$(<"$sample/design.json")
for value in 0x1A inf nan 1e400 -7.5; do
  rated=$(sed "0,/\"rate\": \"[0-9]\"/s//\"rate\": \"$value\"/" <<<"$rated")
done
design "$rated"$'\n'
run_case "" --no-pause @design.json
same

if command -v python3 >/dev/null; then
  new_case generated
  put "$artMap"
  python3 "$root/bench/make_design.py" 8 "$linuxDir/design.json" >/dev/null
  cp "$linuxDir/design.json" "$winDir/design.json"
  run_case "" --no-pause @design.json
  same
fi

# Stopped runs.
new_case missing-monsters
put "$artMap"
design $'{\n  "art": [],\n  "sounds": []\n}\n'
run_case "" --no-pause @design.json
same

new_case malformed
put "$artMap"
design $'{\n  "art": [],\n  "sounds": [\n    {"name": "a"\n  ]\n'
run_case "" --no-pause @design.json
same

new_case no-art-map
design $'{}\n'
run_case "" --no-pause @design.json
same

new_case absent-design
put "$artMap"
run_case "" --no-pause @absent.json
same

new_case no-argument
run_case "" --no-pause
same

new_case bare-name
put "$artMap"
design $'{}\n'
run_case "" --no-pause design.json
same

# Without --no-pause a stop shows its messages in modal boxes: no owner window, the message, the
# title "Error", one OK button (MB_OK, 0). Beside the trace, standard error then gets only what the
# Linux run prints after its alerts: the stop's place, what to do and the summary. (Wine without a
# display closes each box at once.)
new_case boxes
put "$artMap"
design $'{\n  "art": [],\n  "sounds": []\n}\n'
WINEDEBUG=-all,+relay run_case "" @design.json
c=$scratch/console/$name
cmp -s "$c.linux.out" "$c.win.out" || fail "$name" "standard output differs from the Linux run's"
[ "$(<"$c.win.code")" = 2 ] || fail "$name" "exit code $(<"$c.win.code"), expected 2"
boxes=$(sed -n 's/^[0-9a-f]*:Call user32\.MessageBoxA(\([0-9a-f]*\),[0-9a-f]* \(".*"\),[0-9a-f]* \(".*"\),\([0-9a-f]*\)) ret=.*/\1 \2 \3 \4/p' "$c.win.err")
expected='00000000 "Import Internal Error" "Error" 00000000
00000000 "JReader error" "Error" 00000000'
[ "$boxes" = "$expected" ] || fail "$name" "message boxes:"$'\n'"$boxes"$'\n'"expected:"$'\n'"$expected"
linuxPattern=${linuxDir//./\\.}
winPattern=${winPath//\\/\\\\}
linuxErr=$(<"$c.linux.err")
afterAlerts=$(printf '%s\n' "${linuxErr##*Press Enter -->}" | sed "s|$linuxPattern/|{folder}|g")
told=$(grep -v -E '^[0-9a-f]+:(Call|Ret|trace|Starting thread)' "$c.win.err" | sed "s|$winPattern|{folder}|g")
if [ "$told" != "$afterAlerts" ]; then
  fail "$name" "standard error holds more than the trace and the stop's place:"$'\n'"$told"$'\n'"expected:"$'\n'"$afterAlerts"
fi

cases=$(ls "$scratch/linux" | wc -l)
if [ $failures -ne 0 ]; then
  echo "windows: $failures failures in $cases cases"
  exit 1
fi
echo "windows: the .exe under Wine matches the Linux build in all $cases cases ($((SECONDS - start)) s)"
