#!/usr/bin/env bash
# Runs browser test files with node's test runner, in headless Chromium.
#
#   tests/web/run-tests.sh [--needs DIR[|DIR...]]... [--no-browser] FILE...
#
# Exits 77 (CTest's "skipped") with the reason when something the tests need is not on
# this machine: node, chromium, or a built page (for each --needs, one of the folders
# must hold an index.html). --no-browser: the files need neither chromium nor npm.
# Installs playwright-core from package-lock.json first when node_modules/ does not match
# it (npm ci; offline when npm's cache already has the package).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
skip() { echo "SKIPPED: $*"; exit 77; }

needs=()
files=()
browser=1
while [ $# -gt 0 ]; do
  case "$1" in
    --needs) needs+=("${2:?--needs takes a folder}"); shift ;;
    --no-browser) browser=0 ;;
    *) files+=("$1") ;;
  esac
  shift
done
[ ${#files[@]} -gt 0 ] || { echo "run-tests.sh: no test files given" >&2; exit 2; }

command -v node >/dev/null || skip "node is not installed"
if [ "$browser" = 0 ]; then
  exec node --test --test-concurrency=1 "${files[@]}"
fi
command -v npm >/dev/null || skip "npm is not installed"
command -v "${PLUMVANE_CHROMIUM:-chromium}" >/dev/null || skip "chromium is not installed (scripts/setup-deps.sh --web)"
for need in "${needs[@]}"; do
  found=0
  IFS='|' read -r -a dirs <<<"$need"
  for d in "${dirs[@]}"; do [ -f "$d/index.html" ] && found=1; done
  [ "$found" = 1 ] || skip "no page built in ${need//|/ or } (scripts/web-build.sh)"
done

cd "$here"
stamp="node_modules/.plumvane-lock"
if ! cmp -s package-lock.json "$stamp" 2>/dev/null; then
  # Several test programs may start at once under ctest -j: one installs, the others wait.
  exec 9>"${TMPDIR:-/tmp}/plumvane-web-npm-$(id -u).lock"
  flock 9
  if ! cmp -s package-lock.json "$stamp" 2>/dev/null; then
    npm ci --prefer-offline --no-audit --no-fund --loglevel=error
    cp package-lock.json "$stamp"
  fi
  flock -u 9
fi

exec node --test --test-concurrency=1 "${files[@]}"
