#!/usr/bin/env bash
# Checks the levels the game plays, from FIRST to LAST (default 1 to 500): each is validated,
# played by the player models for its difficulty figure and won by the bot (plumvane
# --check-level). Level numbers up to the length of the flow's list play its files
# (content/templates/ui/flow.json); later ones are the generated levels ("generated:N").
#   scripts/check-levels.sh [FIRST] LAST
# Environment: PLUMVANE (the program; default the release build's, else the debug build's),
# JOBS (levels checked at once; default the processors, at most 4).
# Prints one line per level in order, then a count; exits 1 if any level is broken or lost.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
first=1
last=500
if [ $# -ge 2 ]; then first="$1"; last="$2"; elif [ $# -eq 1 ]; then last="$1"; fi
case "$first$last" in *[!0-9]*) echo "check-levels: FIRST and LAST are whole numbers" >&2; exit 2 ;; esac
program="${PLUMVANE:-}"
if [ -z "$program" ]; then
  for p in "$root/build/release/bin/plumvane" "$root/build/debug/bin/plumvane"; do
    if [ -x "$p" ]; then program="$p"; break; fi
  done
fi
if [ -z "$program" ] || [ ! -x "$program" ]; then echo "check-levels: no plumvane program (set PLUMVANE)" >&2; exit 2; fi
jobs="${JOBS:-$(nproc)}"
[ "$jobs" -gt 4 ] && jobs=4

mapfile -t authored < <(grep -o '"levels/[^"]*\.json"' "$root/content/templates/ui/flow.json" | tr -d '"')
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
start=$SECONDS
for ((n = first; n <= last; n++)); do
  if [ "$n" -le "${#authored[@]}" ]; then
    echo "$n $root/content/${authored[$((n - 1))]}"
  else
    echo "$n generated:$n"
  fi
done | PROGRAM="$program" OUT="$out" xargs -P "$jobs" -L 1 sh -c \
  '"$PROGRAM" --check-level "$2" > "$OUT/$1.out" 2> "$OUT/$1.err"; echo $? > "$OUT/$1.rc"' sh

won=0
failed=()
for ((n = first; n <= last; n++)); do
  cat "$out/$n.out"
  rc="$(cat "$out/$n.rc")"
  if [ "$rc" = 0 ]; then
    won=$((won + 1))
  else
    failed+=("$n")
    grep -v '^\[info\]' "$out/$n.err" | sed "s/^/  level $n: /" || true
  fi
done
total=$((last - first + 1))
echo "check-levels: $won of $total levels ($first to $last) valid and won by the bot, in $((SECONDS - start)) s"
if [ "${#failed[@]}" -gt 0 ]; then
  echo "check-levels: broken or lost: ${failed[*]}" >&2
  exit 1
fi
