# Steps of ./play and ./test as a person follows them: each says what comes and roughly how
# long it takes before it starts, keeps its own output in a log file, and says how long it
# took when it ends. A failed step shows the end of its log (with CI=true the whole log, since
# nobody can open the file afterwards) and names the file.
#
#   steps_init NAME          NAME prefixes every line ("play", "test"); logs go to build/logs/
#   step TEXT ESTIMATE CMD...  runs CMD with its output in the step's log ($step_log); false
#                            when it fails, after showing the log with $step_show (a function
#                            given the log's path, set before the call; default show_failed_log)
#   elapsed [SECONDS]        "1 min 05 s" for SECONDS (default: since the script started)

steps_init() {
  steps_name="$1"
  steps_logs="$PWD/build/logs"
  mkdir -p "$steps_logs"
  steps_count=0
  # Set by the caller around a step, never taken from the environment.
  step_show=""
}

elapsed() {
  local s="${1:-$SECONDS}"
  if [ "$s" -ge 60 ]; then
    printf '%d min %02d s' $((s / 60)) $((s % 60))
  else
    printf '%d s' "$s"
  fi
}

# The log file of the next step: numbered in the order the steps run, named after the step.
step_log_for() {
  local slug
  slug="$(printf '%s' "$1" | tr -c 'a-zA-Z0-9' '-' | tr -s '-' | cut -c1-40)"
  printf '%s/%s-%02d-%s.log' "$steps_logs" "$steps_name" "$steps_count" "${slug%-}"
}

# Prints what a failed step left in its log.
show_failed_log() {
  local log="$1" lines="${2:-40}"
  if [ "${CI:-}" = "true" ]; then
    echo "----- $log -----"
    cat "$log"
    echo "----- end of $log -----"
  else
    # A parallel build goes on for a while after a compiler's error: find the error first.
    if grep -qE ': (fatal )?error: ' "$log"; then
      echo "----- the first errors in $log -----"
      grep -m 5 -A 4 -E ': (fatal )?error: ' "$log"
    fi
    echo "----- the last $lines lines of $log -----"
    tail -n "$lines" "$log"
    echo "----- end (the whole output is in $log) -----"
  fi
}

step() {
  local text="$1" estimate="$2"
  shift 2
  steps_count=$((steps_count + 1))
  step_log="$(step_log_for "$text")"
  local started=$SECONDS
  if [ -n "$estimate" ]; then
    echo "$steps_name: $text ($estimate)..."
  else
    echo "$steps_name: $text..."
  fi
  local status=0
  "$@" >"$step_log" 2>&1 </dev/null || status=$?
  if [ "$status" -ne 0 ]; then
    echo "$steps_name: $text FAILED (exit code $status, after $(elapsed $((SECONDS - started))))" >&2
    "${step_show:-show_failed_log}" "$step_log" >&2
    return "$status"
  fi
  echo "$steps_name:   done in $(elapsed $((SECONDS - started))) ($(elapsed) since the start)"
}

# A rough length for building in DIR with JOBS compilers: the first build takes about
# CPU_MINUTES of processor time, shared among the jobs; later ones rebuild only what changed.
build_estimate() {
  local dir="$1" cpu_minutes="$2" jobs="$3" minutes
  if [ -d "$dir" ] && [ -n "$(find "$dir" -name '*.o' -print -quit)" ]; then
    echo "only what changed: seconds, a few minutes after large changes"
    return
  fi
  minutes=$(((cpu_minutes + jobs - 1) / jobs))
  echo "the first build: roughly $minutes min on $jobs cores"
}
