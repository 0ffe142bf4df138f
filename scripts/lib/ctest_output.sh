# Reading what ctest printed, for ./test: the counts of its closing line and the output of the
# tests that failed (ctest with output on failure prints a failed test's output right after its
# result line, in one piece, even when tests run in parallel).

# "PASSED FAILED" from ctest's "97% tests passed, 3 tests failed out of 100"; nothing when the
# log has no such line (ctest stopped before running tests).
ctest_counts() {
  sed -nE 's/^[0-9]+% tests passed, ([0-9]+) tests? failed out of ([0-9]+).*/\1 \2/p' "$1" | tail -n 1 |
    awk '{ print $2 - $1, $1 }'
}

# The result line and output of every test that did not pass, then ctest's list of them.
ctest_failures() {
  awk '
    / Test +#[0-9]+: / { showing = ($0 !~ / Passed +[0-9.]+ sec/) }
    /^ *Start +[0-9]+: / { showing = 0 }
    /^[0-9]+% tests passed, / { showing = 0; tail = 1 }
    showing || tail { print }
  ' "$1"
}

# What a failed test step shows: everything in CI (nobody opens the file afterwards), else the
# failing tests' own output and where the rest is.
show_failed_tests() {
  if [ "${CI:-}" = "true" ]; then
    show_failed_log "$1"
    return
  fi
  echo "----- the tests that failed, with their output -----"
  ctest_failures "$1"
  echo "----- end (the whole output is in $1) -----"
}
