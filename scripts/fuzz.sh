#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/, clang with libFuzzer and the address and undefined-behaviour
# sanitizers) and runs each for SECONDS (default 60), one after the other, each from a corpus
# seeded with the content and the tests' data. Fails on any crash, sanitizer report, timeout or
# memory blow-up, and names the target and the input that caused it (kept in
# build/fuzz/findings/TARGET/). Installs nothing: clang and its libFuzzer runtime come from
# scripts/setup-deps.sh.
#
#   scripts/fuzz.sh 12          # CI: seven targets, 12 s each, one after the other
#   scripts/fuzz.sh 600 save_file_fuzz level_fuzz   # chosen targets only
#   PLUMVANE_FUZZ_PARALLEL=1 scripts/fuzz.sh 600     # all side by side, a core each
#   PLUMVANE_FUZZ_AT_ONCE=2 scripts/fuzz.sh 12       # two at a time (CI: one per core)
# PLUMVANE_HOST_FONTBAKE and PLUMVANE_HOST_SFXGEN, when set, are another build's tools, used
# instead of compiling them once more here.
# PLUMVANE_FUZZ_BUILD=DIR uses that build folder; one configured already with the fuzz targets
# (the asan preset's build/asan is: clang, the sanitizers and the fuzzer's coverage) is used as it
# is, so CI compiles the project once for both its sanitizer tests and its fuzzing.
set -euo pipefail

seconds="${1:-60}"
shift || true
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${PLUMVANE_FUZZ_BUILD:-$root/build/fuzz}"
# Each target runs from its findings folder: a relative build folder is taken from here first.
[[ "$build" = /* ]] || build="$PWD/$build"
all_targets=(save_file_fuzz base64_cbc_fuzz scene_fuzz level_fuzz replay_fuzz settings_fuzz prefs_fuzz)
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${all_targets[@]}")

if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -lt 1 ]; then
  echo "usage: scripts/fuzz.sh [SECONDS] [TARGET...]" >&2
  exit 2
fi
for tool in clang clang++ cmake; do
  command -v "$tool" >/dev/null || { echo "fuzz.sh: $tool is missing: run scripts/setup-deps.sh" >&2; exit 2; }
done

# Line tables only: a finding's stack still names file and line, and the build is much quicker.
sanitize="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -gline-tables-only"
at_once="${PLUMVANE_FUZZ_AT_ONCE:-1}"
if ! [[ "$at_once" =~ ^[0-9]+$ ]] || [ "$at_once" -lt 1 ]; then
  echo "fuzz.sh: PLUMVANE_FUZZ_AT_ONCE must be a whole number of at least 1, not '$at_once'" >&2
  exit 2
fi
if [ -n "${PLUMVANE_FUZZ_BUILD:-}" ] && grep -qs '^PLUMVANE_FUZZ:BOOL=ON$' "$build/CMakeCache.txt"; then
  echo "fuzz.sh: the fuzz targets of $build, as it is configured"
else
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_FLAGS="$sanitize" -DCMAKE_CXX_FLAGS="$sanitize" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DPLUMVANE_FUZZ=ON -DPLUMVANE_TESTS=OFF -DPLUMVANE_BENCH=OFF \
    -DPLUMVANE_HOST_FONTBAKE="${PLUMVANE_HOST_FONTBAKE:-}" -DPLUMVANE_HOST_SFXGEN="${PLUMVANE_HOST_SFXGEN:-}" >/dev/null
fi
cmake --build "$build" --target plumvane_fuzzers -j "${PLUMVANE_FUZZ_JOBS:-4}" >/dev/null

# Seeds: the files each reader meets in the game and in the tests.
seed() {  # TARGET FILE...
  local dir="$build/corpus/$1"
  shift
  mkdir -p "$dir"
  for f in "$@"; do [ -f "$f" ] && cp "$f" "$dir/seed-$(basename "$(dirname "$f")")-$(basename "$f")"; done
  return 0
}
shopt -s nullglob globstar
seed save_file_fuzz "$root"/fuzz/seeds/save/*
seed base64_cbc_fuzz "$root"/fuzz/seeds/save/*.dat
seed level_fuzz "$root"/content/levels/*.json "$root"/tests/e2e/data/levels/*.json
seed replay_fuzz "$root"/tests/e2e/data/replays/*.jsonl "$root"/fuzz/seeds/replay/*
seed settings_fuzz "$root"/fuzz/seeds/settings/* "$root"/content/settings/*.json
seed prefs_fuzz "$root"/fuzz/seeds/prefs/*
# The scene target's first byte chooses scene (even) or template (odd).
mkdir -p "$build/corpus/scene_fuzz"
for f in "$root"/content/scenes/*.json "$root"/tests/data/**/scenes/*.json; do
  [ "$(basename "$f")" = catalogue.json ] && continue
  { printf 's'; cat "$f"; } > "$build/corpus/scene_fuzz/seed-scene-$(basename "$f")"
done
for f in "$root"/content/templates/**/*.json "$root"/tests/data/content/templates/**/*.json; do
  { printf 't'; cat "$f"; } > "$build/corpus/scene_fuzz/seed-template-$(basename "$(dirname "$f")")-$(basename "$f")"
done

export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=0:detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
run_one() {  # TARGET: runs it, then prints its verdict and exec count
  local t="$1" findings="$build/findings/$1" log="$build/$1.log"
  mkdir -p "$findings"
  if (cd "$findings" && "$build/fuzz/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -max_len=65536 -print_final_stats=1 "$build/corpus/$t") >"$log" 2>&1; then
    echo "== $t: ${seconds}s, passed, $(grep -E '^stat::number_of_executed_units' "$log" | awk '{print $2}') runs"
  else
    echo "== $t: FAILED after at most ${seconds}s: see $log; the input is in $findings" >&2
    grep -E "ERROR|runtime error|fuzz check failed|Test unit written" "$log" | head -5 | sed "s/^/   /" >&2 || true
    return 1
  fi
}

# PLUMVANE_FUZZ_PARALLEL=1 runs the targets side by side, one process (one core) each;
# PLUMVANE_FUZZ_AT_ONCE=N at most N of them at a time, each still for the whole SECONDS.
[ "${PLUMVANE_FUZZ_PARALLEL:-0}" = "1" ] && at_once=${#targets[@]}
status=0
pids=()
for t in "${targets[@]}"; do
  if [ ${#pids[@]} -ge "$at_once" ]; then
    wait "${pids[0]}" || status=1
    pids=("${pids[@]:1}")
  fi
  run_one "$t" & pids+=($!)
done
for p in "${pids[@]}"; do wait "$p" || status=1; done
exit $status
