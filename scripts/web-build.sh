#!/usr/bin/env bash
# Builds the browser page into build-web/ with Debian's Emscripten (cmake --preset web).
#
#   scripts/web-build.sh            the game's page, build-web/page/ (target plumvane_web), and
#                                   the toolchain smoke test's, build-web/smoke/ (a few seconds
#                                   more), so that every browser test has its page
#   scripts/web-build.sh --game     the game's page only
#   scripts/web-build.sh --smoke    the smoke test's page only
#
# The last line printed is the folder of the game's page (of the smoke test's with --smoke).
# PLUMVANE_JOBS sets the build's parallelism (at most 6, the machine is shared).
#
# Nothing is downloaded: Emscripten's system libraries come prebuilt in its Debian
# package (/usr/share/emscripten/cache, a frozen cache), and no ports are used.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-web"
mode="${1:-all}"
case "$mode" in
  --game) mode=game ;;
  --smoke) mode=smoke ;;
  all|--all) mode=all ;;
  -h|--help) sed -n '2,11p' "${BASH_SOURCE[0]}"; exit 0 ;;
  *) echo "web-build: unknown argument '$1' (use --game, --smoke or nothing)" >&2; exit 2 ;;
esac

jobs="${PLUMVANE_JOBS:-6}"
if ! [[ "$jobs" =~ ^[0-9]+$ ]] || [ "$jobs" -lt 1 ]; then jobs=1; fi
if [ "$jobs" -gt 6 ]; then jobs=6; fi

for tool in emcc em++ cmake node gzip; do
  if ! command -v "$tool" >/dev/null; then
    echo "web-build: $tool is not installed: run scripts/setup-deps.sh --web" >&2
    exit 1
  fi
done

# Emscripten's tools find acorn (its JS optimiser's parser) through NODE_PATH.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
# The packaged cache holds every system library this build links; a cache elsewhere
# would have to be built first, or would try to fetch ports.
unset EM_CACHE EM_CONFIG

cd "$root"
mkdir -p "$build"
cmake --preset web >"$build/configure.log" 2>&1 || {
  cat "$build/configure.log" >&2
  echo "web-build: configuring build-web/ failed (log above)" >&2
  exit 1
}

# The list is read whole first: `grep -q` stops at the first match, and under pipefail the
# cut-off cmake would make a found target look missing.
has_target() {
  local listed
  listed="$(cmake --build "$build" --target help 2>/dev/null)" || return 1
  grep -Eq "^\.\.\. $1( |\$)" <<<"$listed"
}

targets=()
pages=()
case "$mode" in
  smoke) targets=(plumvane_web_smoke); pages=("$build/smoke") ;;
  game|all)
    if has_target plumvane_web; then
      targets=(plumvane_web); pages=("$build/page")
      # The smoke page first: the game's page is the last line.
      if [ "$mode" = all ]; then targets=(plumvane_web_smoke plumvane_web); pages=("$build/smoke" "$build/page"); fi
    else
      echo "web-build: the tree has no plumvane_web target yet; building the toolchain smoke test" >&2
      targets=(plumvane_web_smoke); pages=("$build/smoke")
    fi
    ;;
esac

for t in "${targets[@]}"; do
  cmake --build "$build" -j "$jobs" --target "$t"
done
for p in "${pages[@]}"; do
  if [ ! -f "$p/index.html" ]; then
    echo "web-build: $p/index.html was not written" >&2
    exit 1
  fi
done
printf '%s\n' "${pages[@]}"
