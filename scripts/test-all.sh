#!/usr/bin/env bash
# Runs test groups one after the other, as `make test` does, and ends with one line of what ran:
# the groups that passed with how much each ran, the groups and tests that were skipped and why,
# and the group that failed with the ones not run after it. Each group's output is shown as it
# comes and kept in build/test-logs/<group>.log. Exits with 1 when a group failed.
#
#   scripts/test-all.sh GROUP...    runs `make test-GROUP` for each (release, sanitize, threads, ...)
#
# A group that cannot run on this machine passes after a line "skipped: <group>: <why>". The
# tests a group skipped are its lines "skipped: <test>: <why>" (scripts/ctest-skips.sh prints
# them for CTest) and the lines of Node's test runner that end in "# SKIP <why>".
set -u
cd "$(dirname "$0")/.."
make=${MAKE:-make}
logs=build/test-logs
mkdir -p "$logs"

# The items joined by ", ".
join() {
  local out= item
  for item in "$@"; do out+=${out:+, }$item; done
  printf '%s' "$out"
}

# How many tests or cases a group that passed ran, from its log; nothing when the log does not say.
ran() {
  local group=$1 log=$2 skipped=$3 n=
  case $group in
    release | sanitize)
      n=$(sed -n 's/^100% tests passed, 0 tests failed out of \([0-9]*\)$/\1/p' "$log" | tail -1)
      [ -n "$n" ] && n="$((n - skipped)) tests" ;;
    threads) n=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\{0,1\}\.$/\1 tests/p' "$log" | tail -1) ;;
    windows) n=$(sed -n 's/^windows: .* in all \([0-9]*\) cases.*$/\1 cases/p' "$log" | tail -1) ;;
    dist) n=$(sed -n 's/^dist: .* in all \([0-9]*\) checks.*$/\1 checks/p' "$log" | tail -1) ;;
    fuzz) n="$(grep -c '^== fuzzing ' "$log") targets" ;;
    web) n=$(sed -n 's/^# pass \([0-9]*\)$/\1 tests/p' "$log" | tail -1) ;;
  esac
  printf '%s' "$n"
}

passed=() skippedGroups=() failed= notRun=()
declare -A skippedIn  # "test (why)" -> the groups that skipped it
skippedOrder=()
for group in "$@"; do
  if [ -n "$failed" ]; then
    notRun+=("$group")
    continue
  fi
  log=$logs/$group.log
  "$make" --no-print-directory "test-$group" 2>&1 | tee "$log"
  if [ "${PIPESTATUS[0]}" -ne 0 ]; then
    failed="$group (see $log)"
    continue
  fi
  why=$(sed -n "s/^skipped: $group: //p" "$log" | head -1)
  if [ -n "$why" ]; then
    skippedGroups+=("$group ($why)")
    continue
  fi
  tests=$( { grep '^skipped: ' "$log" | sed 's/^skipped: \([^:]*\): \(.*\)$/\1 (\2)/'
             sed -n 's/^ *ok [0-9]* - \(.*\) # SKIP *\(.*\)$/\1 (\2)/p' "$log"; } | sort -u)
  count=0
  while IFS= read -r test; do
    [ -n "$test" ] || continue
    count=$((count + 1))
    [ -n "${skippedIn[$test]+set}" ] || skippedOrder+=("$test")
    skippedIn[$test]=${skippedIn[$test]:+${skippedIn[$test]} and }$group
  done <<<"$tests"
  amount=$(ran "$group" "$log" "$count")
  passed+=("$group${amount:+ ($amount)}")
done

summary="make test:"
[ -n "$failed" ] && summary+=" FAILED $failed;"
[ ${#passed[@]} -gt 0 ] && summary+=" passed $(join "${passed[@]}");"
skipped=("${skippedGroups[@]}")
for test in "${skippedOrder[@]}"; do skipped+=("${test%% (*} in ${skippedIn[$test]} (${test#* (}"); done
[ ${#skipped[@]} -gt 0 ] && summary+=" skipped $(join "${skipped[@]}");"
[ ${#notRun[@]} -gt 0 ] && summary+=" not run $(join "${notRun[@]}");"
echo
echo "${summary%;}"
[ -z "$failed" ]
