#!/usr/bin/env bash
# Runs the Windows build under Wine on the sample design and the test designs, with Windows paths,
# and checks that it writes the same files, the same standard output, the same standard error (the
# design's path aside) and the same exit code as the Linux build on the same inputs. A stopped run
# without --no-pause is checked to show its messages in message boxes instead of on standard error.
#
#   scripts/test-windows.sh LINUX_BINARY WINDOWS_EXE [START_WITHOUT_EXE]
#
# START_WITHOUT_EXE (tests/windows/start_without.cpp, built beside the .exe) starts the .exe without
# some of its standard handles; without it those cases are skipped.
#
# Wine runs in a scratch prefix whose drive Z: is the scratch folder of the Windows runs.
set -eu
shopt -s nullglob
[ $# -eq 2 ] || [ $# -eq 3 ] || { echo "usage: $0 LINUX_BINARY WINDOWS_EXE [START_WITHOUT_EXE]" >&2; exit 2; }
root=$(cd "$(dirname "$0")/.." && pwd)
linuxBinary=$(realpath "$1")
exe=$(realpath "$2")
startWithout=
[ $# -eq 3 ] && startWithout=$(realpath "$3")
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

# same [files]: the Windows run of the current case matches the Linux run in everything, or with
# "files" in all but standard error (a pausing stop, whose alerts go into message boxes).
same() {
  local c=$scratch/console/$name
  cmp -s "$c.linux.code" "$c.win.code" || fail "$name" "exit code $(<"$c.win.code"), Linux $(<"$c.linux.code")"
  cmp -s "$c.linux.out" "$c.win.out" || fail "$name" "standard output differs: $(cmp "$c.linux.out" "$c.win.out" 2>&1)"
  # Diagnostics name the design file by the path it was given.
  local linuxPattern=${linuxDir//./\\.} winPattern=${winPath//\\/\\\\}
  if [ "${1:-}" != files ] && ! diff <(sed "s|$linuxPattern/|{folder}|g" "$c.linux.err") <(sed "s|$winPattern|{folder}|g" "$c.win.err") >"$c.diff"; then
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

# A design dropped on the .exe, as the Explorer starts it: the .exe by its full path in a folder
# with blanks, the design's full path, with blanks, on drive C:, and the current folder another one
# (the files must go beside the design, none into the current folder). The run waits for Enter at
# its end: it is still running once it has asked, until the Enter comes.
new_case dropped "My Designs"
put "$sample"/*
dropExe="$WINEPREFIX/drive_c/Program Files/Convert MORV/convertmorv.exe"
mkdir -p "${dropExe%/*}" "$scratch/elsewhere"
cp "$exe" "$dropExe"
c=$scratch/console/$name
(cd "$linuxDir" && printf '\r\n' | "$linuxBinary" "$linuxDir/design.json") >"$c.linux.out" 2>"$c.linux.err" || true
echo 0 >"$c.linux.code"
mkfifo "$scratch/dropped.in"
(cd "$scratch/elsewhere" && exec "$wine" 'C:\Program Files\Convert MORV\convertmorv.exe' "${winPath}design.json") \
  <"$scratch/dropped.in" >"$c.win.out" 2>"$c.win.err" &
dropped=$!
exec 3>"$scratch/dropped.in"
for _ in $(seq 600); do
  grep -q 'All Done.  Press Enter -->$' "$c.win.out" 2>/dev/null && break
  sleep 0.1
done
sleep 1
if kill -0 $dropped 2>/dev/null; then
  printf '\r\n' >&3
else
  fail "$name" "the run did not wait for Enter at its end"
fi
exec 3>&-
code=0
wait $dropped || code=$?
echo $code >"$c.win.code"
same
[ -z "$(ls "$scratch/elsewhere")" ] || fail "$name" "files written into the current folder: $(ls "$scratch/elsewhere")"

# Standard output on a terminal (a console under Wine, through script's pseudo-terminal), which the
# .exe gives a buffer and flushes by line: the same files, and the lines shown to the last prompt.
if command -v script >/dev/null; then
  new_case terminal
  put "$sample"/*
  c=$scratch/console/$name
  (cd "$linuxDir" && "$linuxBinary" --no-pause "$linuxDir/design.json") >/dev/null 2>&1 </dev/null || true
  code=0
  (cd "$winDir" && script -q -e -c "'$wine' '$exe' --no-pause '${winPath}design.json'" /dev/null) >"$c.win.tty" 2>&1 </dev/null || code=$?
  [ $code = 0 ] || fail "$name" "exit code $code"
  tr -d '\r' <"$c.win.tty" | sed 's/\x1b\[[0-9;?]*[A-Za-z]//g' | grep -q 'Converting level 20' || fail "$name" "the progress did not show"
  tr -d '\r' <"$c.win.tty" | sed 's/\x1b\[[0-9;?]*[A-Za-z]//g' | grep -q 'All Done.  Press Enter -->' || fail "$name" "the last prompt did not show"
  for file in "$linuxDir"/*; do
    cmp -s "$file" "$winDir/${file##*/}" || fail "$name" "${file##*/} differs"
  done
fi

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

# The design mapped, not read: a generated design of 100 MB converts to the Linux build's files with
# about the Linux build's peak memory (the pages of each part read through are given back), not with
# the design's size in memory; with one job and with four.
if command -v python3 >/dev/null && [ -x /usr/bin/time ]; then
  python3 "$root/bench/make_design.py" 100 "$scratch/large.json" >/dev/null
  for jobs in 1 4; do
    new_case "mapped-jobs$jobs"
    put "$artMap"
    cp "$scratch/large.json" "$linuxDir/design.json"
    cp "$scratch/large.json" "$winDir/design.json"
    c=$scratch/console/$name
    (cd "$linuxDir" && /usr/bin/time -f %M -o "$c.linux.kib" "$linuxBinary" --no-pause --jobs $jobs "$linuxDir/design.json") \
      >"$c.linux.out" 2>"$c.linux.err" </dev/null || true
    (cd "$winDir" && /usr/bin/time -f %M -o "$c.win.kib" "$wine" "$exe" --no-pause --jobs $jobs "${winPath}design.json") \
      >"$c.win.out" 2>"$c.win.err" </dev/null || true
    echo 0 >"$c.linux.code"
    echo 0 >"$c.win.code"
    same
    designKib=$(($(stat -c %s "$scratch/large.json") / 1024))
    linuxKib=$(tail -1 "$c.linux.kib") winKib=$(tail -1 "$c.win.kib")
    if [ "$winKib" -gt $((linuxKib + designKib / 4)) ]; then
      fail "$name" "peak memory $((winKib / 1024)) MiB under Wine, $((linuxKib / 1024)) MiB on Linux, for a design of $((designKib / 1024)) MiB"
    fi
  done
  rm -f "$scratch/large.json" "$scratch"/win/mapped-jobs*/design.json "$scratch"/linux/mapped-jobs*/design.json
fi

# A design read through a pipe (a FIFO given as the design's path) is read, not mapped, and converts
# as the file does.
new_case pipe
put "$artMap"
mkfifo "$linuxDir/design.json" "$winDir/design.json"
(cat "$sample/design.json" >"$linuxDir/design.json" &)
(cat "$sample/design.json" >"$winDir/design.json" &)
run_case "" --no-pause @design.json
rm "$linuxDir/design.json" "$winDir/design.json"
same

# paused_run AT_ART_MAP AT_END COMMAND...: runs COMMAND with standard input from a FIFO, its output
# into $c.$side.out and .err; at the art map's "Press Enter -->" on standard output it runs the shell
# command AT_ART_MAP, at the next one AT_END (":" for nothing), each followed by an Enter; then it
# gives Enters to whatever waits.
paused_run() {
  local atArtMap=$1 atEnd=$2 fifo=$scratch/paused.in pid prompts=0 code=0 out=$c.$side.out
  shift 2
  rm -f "$fifo"
  mkfifo "$fifo"
  "$@" <"$fifo" >"$out" 2>"$c.$side.err" &
  pid=$!
  exec 4>"$fifo"
  for action in "$atArtMap" "$atEnd"; do
    [ "$action" = : ] && break
    prompts=$((prompts + 1))
    for _ in $(seq 600); do
      [ "$(grep -o 'Press Enter -->' "$out" 2>/dev/null | wc -l)" -ge $prompts ] && break
      kill -0 $pid 2>/dev/null || break
      sleep 0.1
    done
    eval "$action"
    printf '\r\n' >&4 2>/dev/null || true
  done
  printf '\r\n\r\n\r\n\r\n' >&4 2>/dev/null || true
  exec 4>&-
  wait $pid || code=$?
  echo $code >"$c.$side.code"
}
# The bytes the design file grew by when a Windows program (Wine's cmd) appended a line end to it:
# 0 when it was not let write. (cmd tells no failed redirection by its exit code.)
append_from_windows() {
  local before
  before=$(stat -c %s "$winDir/design.json")
  "$wine" cmd /c "echo.>>${winPath}design.json" >/dev/null 2>&1 || true
  echo $(($(stat -c %s "$winDir/design.json") - before))
}

# While the design is mapped, no other program may write to it; once the run has read it, it may,
# while the run waits for Enter. The art map's syntax error makes the run wait before the parse.
new_case shared
printf '"dungeon walls" "wall_Stone.png\n' >"$linuxDir/MORVArtMap.txt"
cp "$linuxDir/MORVArtMap.txt" "$winDir/"
put "$sample/design.json"
c=$scratch/console/$name
side=linux paused_run : : "$linuxBinary" "$linuxDir/design.json"
side=win paused_run 'whileMapped=$(append_from_windows)' 'whileWaiting=$(append_from_windows)' "$wine" "$exe" "${winPath}design.json"
cp "$linuxDir/design.json" "$winDir/design.json"
same
[ "$whileMapped" = 0 ] || fail "$name" "another program wrote to the design while it was mapped"
[ "$whileWaiting" -gt 0 ] || fail "$name" "the design could not be written while the run waited for Enter"

# A design cut short by a program that keeps to no share mode (a Linux one beside Wine) while it is
# mapped: the reads past its new end give zeros and the run stops for the change, as on Linux.
new_case cut-short
printf '"dungeon walls" "wall_Stone.png\n' >"$linuxDir/MORVArtMap.txt"
cp "$linuxDir/MORVArtMap.txt" "$winDir/"
python3 "$root/bench/make_design.py" 2 "$linuxDir/design.json" >/dev/null
cp "$linuxDir/design.json" "$winDir/design.json"
c=$scratch/console/$name
cut=$(($(stat -c %s "$linuxDir/design.json") / 2))
side=linux paused_run 'truncate -s $cut "$linuxDir/design.json"' : "$linuxBinary" --jobs 1 "$linuxDir/design.json"
side=win paused_run 'truncate -s $cut "$winDir/design.json"' : "$wine" "$exe" --jobs 1 "${winPath}design.json"
# Windows gives up the whole view at the first read past the end, so the parse meets zeros where it
# is then, before the new end: its progress lines stop earlier than on Linux.
for side in linux win; do
  sed -E 's/[0-9]+ lines$//; s/^\.+//; /^$/d' "$c.$side.out" >"$c.$side.shown"
  mv "$c.$side.shown" "$c.$side.out"
done
same files
grep -q 'Design file changed while it was read' "$c.win.err" || fail "$name" "no stop for the change: $(head -c 600 "$c.win.err")"
[ "$(<"$c.win.code")" = 2 ] || fail "$name" "exit code $(<"$c.win.code"), expected 2"

# Started without a standard handle by a Windows parent: as the Linux build started with that
# descriptor closed (no output lost to a file of the run, standard output's loss told at the end).
if [ -n "$startWithout" ]; then
  mkdir -p "$WINEPREFIX/drive_c/bin"
  cp "$exe" "$WINEPREFIX/drive_c/bin/convertmorv.exe"
  for closed in in out err; do
    new_case "without-std$closed"
    put "$sample"/*
    c=$scratch/console/$name
    case $closed in
      in) redirect='<&-' ;;
      out) redirect='>&-' ;;
      err) redirect='2>&-' ;;
    esac
    code=0
    (cd "$linuxDir" && eval '"$linuxBinary" "$linuxDir/design.json" >"$c.linux.out" 2>"$c.linux.err" </dev/null '"$redirect") || code=$?
    echo $code >"$c.linux.code"
    code=0
    (cd "$winDir" && "$wine" "$startWithout" $closed 'C:\bin\convertmorv.exe' "${winPath}design.json") >"$c.win.out" 2>"$c.win.err" </dev/null || code=$?
    echo $code >"$c.win.code"
    same
  done
else
  echo "skipped: windows standard handles: no start_without.exe given"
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

# An output that would be created over an input: the design saved under an output's name, and a
# level file that is a hard link to the design (the same file, as the volume and file index tell).
new_case design-named-monsters
put "$artMap"
cp "$sample/design.json" "$linuxDir/monsters.txt"
cp "$sample/design.json" "$winDir/monsters.txt"
run_case "" --no-pause @monsters.txt
same

new_case level-linked-to-design
put "$sample"/*
ln "$linuxDir/design.json" "$linuxDir/Level002.txt"
ln "$winDir/design.json" "$winDir/Level002.txt"
run_case "" --no-pause @design.json
same
cmp -s "$winDir/design.json" "$sample/design.json" || fail "$name" "the design was overwritten"

# A level file that is a symbolic link to the design (Wine follows it), and the report file, which
# the run writes as it goes, given as a level file's name.
new_case level-symlinked-to-design
put "$sample"/*
ln -s design.json "$linuxDir/Level012.txt"
ln -s design.json "$winDir/Level012.txt"
run_case "" --no-pause @design.json
same

new_case report-as-level
put "$sample"/*
run_case "" --no-pause --report @Level012.txt @design.json
# Refused at the start, before anything is created: neither the outputs nor the report file.
same
grep -q "is the report file" "$scratch/console/$name.win.err" || fail "$name" "the report file was not refused as a level file"
[ ! -e "$winDir/Level012.txt" ] || fail "$name" "the report file was created"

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
