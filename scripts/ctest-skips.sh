#!/usr/bin/env bash
# The tests that the last CTest run in BUILD_DIR skipped, one line each with why:
#   skipped: <test>: <the first line of its skip message>
# CTest itself shows only that a test was skipped; GoogleTest writes the reason into the output,
# which CTest keeps in its log. Usage: scripts/ctest-skips.sh BUILD_DIR
set -eu
log=$1/Testing/Temporary/LastTest.log
[ -f "$log" ] || exit 0
awk '
  /: Skipped$/ { skipping = 1; why = ""; next }
  skipping && /^\[  SKIPPED \] [^ ]+ \(/ {
    print "skipped: " $4 ": " (why == "" ? "no reason given" : why)
    skipping = 0
    next
  }
  skipping && why == "" { why = $0 }
' "$log" | sort -u
