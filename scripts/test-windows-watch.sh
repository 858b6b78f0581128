#!/usr/bin/env bash
# Runs the Windows build's --watch under Wine on the sample design, given by a Windows path with a
# space: an edit of one level in place (which makes its file shorter) and a save by a rename over the
# design each convert again and rewrite that level's file only (the others keep their times), the
# files are then those of the Linux build, and Enter ends the watch with exit code 0. A case of its
# own beside scripts/test-windows.sh.
#
#   scripts/test-windows-watch.sh LINUX_BINARY WINDOWS_EXE
set -eu
[ $# -eq 2 ] || { echo "usage: $0 LINUX_BINARY WINDOWS_EXE" >&2; exit 2; }
root=$(cd "$(dirname "$0")/.." && pwd)
linuxBinary=$(realpath "$1")
exe=$(realpath "$2")
wine=$(command -v wine64 || true)
[ -n "$wine" ] || wine=/usr/lib/wine/wine64
[ -x "$wine" ] || { echo "wine64 not found" >&2; exit 1; }
wineserver=$(dirname "$wine")/wineserver
[ -x "$wineserver" ] || wineserver=$(command -v wineserver)

scratch=$(mktemp -d /tmp/morv-wine-watch.XXXXXX)
export WINEPREFIX=$scratch/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
watcher=
cleanup() {
  [ -z "$watcher" ] || kill "$watcher" 2>/dev/null || true
  "$wineserver" -k 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
"$wine" "$exe" --version >/dev/null 2>&1  # the first run makes the prefix

dir="$scratch/design folder"
mkdir -p "$dir" "$scratch/linux"
cp "$root/examples/sample/design.json" "$root/examples/sample/MORVArtMap.txt" "$dir/"
outputs="JReaderErrors.txt monsters.txt spells.txt items.txt Level001.txt Level002.txt Level012.txt
  Level020.txt GlobalData.txt Classes.txt"
mkfifo "$scratch/input"
# Wine's drive Z: is the root of the file system.
"$wine" "$exe" --watch "Z:${dir//\//\\}\\design.json" <"$scratch/input" >"$scratch/out" 2>"$scratch/err" &
watcher=$!
exec 7>"$scratch/input"

fail() {
  echo "FAIL [watch]: $1" >&2
  sed 's/^/  | /' "$scratch/err" >&2
  exit 1
}
# Waits, up to a minute, for the watch to have told N times that it is watching.
waitForWatching() {
  for _ in $(seq 1 600); do
    [ "$(grep -c '^Watching ' "$scratch/err" || true)" -ge "$1" ] && return 0
    sleep 0.1
  done
  fail "no 'Watching' line number $1"
}
touch -d '2001-01-01' "$scratch/long-ago"
age() { for name in $outputs; do touch -d '2001-01-01' "$dir/$name"; done; }
# The output files rewritten since they were aged.
rewritten() { for name in $outputs; do [ "$dir/$name" -nt "$scratch/long-ago" ] && echo -n "$name "; done; echo; }
edited() { python3 -c 'import sys; p=sys.argv[1]; s=open(p).read(); open(sys.argv[2], "w").write(s.replace(sys.argv[3], sys.argv[4], 1))' "$@"; }

waitForWatching 1
age
edited "$dir/design.json" "$dir/design.json" "Riverford Vale" "Riverford"
waitForWatching 2
[ "$(rewritten)" = "Level001.txt " ] || fail "an edit in place rewrote $(rewritten)"
age
edited "$dir/design.json" "$dir/design.json.saving" "Watchtower" "Watch Tower"
mv "$dir/design.json.saving" "$dir/design.json"
waitForWatching 3
[ "$(rewritten)" = "Level012.txt " ] || fail "a save by a rename rewrote $(rewritten)"
echo >&7
for _ in $(seq 1 300); do kill -0 "$watcher" 2>/dev/null || break; sleep 0.1; done
status=0
wait "$watcher" || status=$?
watcher=
[ "$status" -eq 0 ] || fail "Enter ended the watch with exit code $status"
cp "$dir/design.json" "$dir/MORVArtMap.txt" "$scratch/linux/"
(cd "$scratch/linux" && "$linuxBinary" --no-pause design.json >/dev/null 2>&1) || true
for name in $outputs; do
  cmp -s "$dir/$name" "$scratch/linux/$name" || fail "$name differs from the Linux build's"
done
echo "windows watch: an edit, a save by a rename and Enter under Wine, as the Linux build converts"
