#!/usr/bin/env bash
# The "--web" part of ./play: builds the browser page and serves it on 127.0.0.1:8080.
#
#   scripts/play-web.sh [--smoke] [--no-build] [--port N]
#
# Open the printed address in a browser; on a phone, forward the port (for example with
# the browser's remote debugging) since the server only listens on this machine.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
. scripts/lib/steps.sh
steps_init play-web
build_args=()
build=1
port=8080
while [ $# -gt 0 ]; do
  case "$1" in
    --web) ;;  # as passed on by ./play
    --smoke) build_args=(--smoke) ;;
    --no-build) build=0 ;;
    --port) port="${2:?--port needs a number}"; shift ;;
    -h|--help) sed -n '2,7p' "${BASH_SOURCE[0]}"; exit 0 ;;
    *) echo "play --web: unknown argument '$1'" >&2; exit 2 ;;
  esac
  shift
done

if [ "$build" = 1 ]; then
  if [ -f build-web/page/index.html ]; then
    estimate="only what changed: seconds to a minute"
  else
    estimate="the first build: several minutes"
  fi
  step "building the browser page into build-web/" "$estimate" "$root/scripts/web-build.sh" "${build_args[@]}"
  # The build's last line names the page's folder.
  page="$(tail -n 1 "$step_log")"
elif [ "${build_args[*]:-}" = "--smoke" ] || [ ! -f "$root/build-web/page/index.html" ]; then
  page="$root/build-web/smoke"
else
  page="$root/build-web/page"
fi
echo "play-web: open the address below in a browser; Ctrl+C here stops the server"
exec node "$root/scripts/web-serve.mjs" "$page" --port "$port" --host 127.0.0.1
