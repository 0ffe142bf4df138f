#!/usr/bin/env bash
# The shell steps of ./play and ./test: the counts and the failing tests' output read from
# ctest's log, and what a failing step shows and returns.
set -uo pipefail
# What the steps show depends on CI; each check below says which it means.
unset CI
here="$(cd "$(dirname "$0")" && pwd)"
source_dir="$(cd "$here/../.." && pwd)"
. "$source_dir/scripts/lib/steps.sh"
. "$source_dir/scripts/lib/ctest_output.sh"

failures=0
check() {  # WHAT EXPECTED ACTUAL
  if [ "$2" != "$3" ]; then
    printf 'FAILED: %s\n  expected: %s\n  actual:   %s\n' "$1" "$2" "$3"
    failures=$((failures + 1))
  fi
}
has() {  # WHAT TEXT NEEDLE
  case "$2" in *"$3"*) ;; *) printf 'FAILED: %s: no "%s" in:\n%s\n' "$1" "$3" "$2"; failures=$((failures + 1)) ;; esac
}
lacks() {  # WHAT TEXT NEEDLE
  case "$2" in *"$3"*) printf 'FAILED: %s: "%s" should not be in:\n%s\n' "$1" "$3" "$2"; failures=$((failures + 1)) ;; esac
}

check "counts of a passing run" "2 0" "$(ctest_counts "$here/data/ctest_passed.log")"
check "counts of a failing run" "2 2" "$(ctest_counts "$here/data/ctest_failed.log")"
check "no closing line, no counts" "" "$(printf 'Test project x\nNo tests were found!!!\n' | ctest_counts /dev/stdin)"

shown="$(ctest_failures "$here/data/ctest_failed.log")"
has "a failed test's result line" "$shown" "Profile.RepairsTheLevel ...........***Failed"
has "a failed test's own output" "$shown" "profile_test.cpp:88: Failure"
has "a failed test's output to its end" "$shown" "[  FAILED  ] Profile.RepairsTheLevel (1 ms)"
has "a crashed test" "$shown" "Level.CrashesOnSaws ...............***Exception: SegFault"
has "ctest's list of failures" "$shown" "4 - Level.CrashesOnSaws (SEGFAULT)"
lacks "passing tests" "$shown" "Passed"
lacks "started tests" "$shown" "Start  4"
check "a passing run has no failures to show" "100% tests passed, 0 tests failed out of 2" \
  "$(ctest_failures "$here/data/ctest_passed.log" | head -n 1)"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
steps_init check
noisy() { seq 1 100; echo "the real error"; return 3; }

out="$(step "doing a thing" "about 1 s" noisy 2>&1)"
check "a failed step returns its command's status" 3 "$(step "doing a thing" "" noisy >/dev/null 2>&1; echo $?)"
has "a failed step says so" "$out" "check: doing a thing FAILED (exit code 3"
has "and shows the end of its log" "$out" "the real error"
lacks "but not all of it" "$out" $'\n1\n'
has "and names the log" "$out" "$work/build/logs/check-01-doing-a-thing.log"
check "the log keeps everything" 101 "$(wc -l <"$work/build/logs/check-01-doing-a-thing.log" | tr -d ' ')"
out_ci="$(CI=true step "doing a thing" "" noisy 2>&1)"
has "in CI the whole log is shown" "$out_ci" $'\n1\n2\n'
compiler() { echo "a.cpp:3:1: error: 'x' was not declared"; seq 1 100; return 2; }
out="$(step "compiling" "" compiler 2>&1)"
has "a compiler's error is shown though far from the end" "$out" "a.cpp:3:1: error: 'x' was not declared"
quiet="$(step "a quiet thing" "" true)"
check "a passing step prints two lines" 2 "$(printf '%s\n' "$quiet" | wc -l | tr -d ' ')"
has "and says how long it took" "$quiet" "check:   done in "

check "a first build is estimated" "the first build: roughly 5 min on 2 cores" "$(build_estimate "$work/none" 10 2)"
mkdir -p "$work/built/x" && touch "$work/built/x/a.o"
has "a later build is quick" "$(build_estimate "$work/built" 10 2)" "only what changed"

[ "$failures" -eq 0 ] && echo "all checks passed"
exit "$((failures > 0))"
