#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the front-ends need.
# Safe to run again: it only installs what is missing.
#   scripts/setup-deps.sh [--web]        installs what is missing
#   scripts/setup-deps.sh --missing      only prints the missing packages' names (nothing: none)
set -euo pipefail

list_only=no
for arg in "$@"; do
  case "$arg" in
    --missing) list_only=yes ;;
    --web) ;;
    *) echo "setup-deps: unknown argument '$arg' (--web, --missing)" >&2; exit 2 ;;
  esac
done

packages=(
  build-essential cmake git pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libglfw3-dev libgles-dev libegl-dev libopenal-dev
  nlohmann-json3-dev libstb-dev fonts-dejavu-core
  xvfb xauth libgl1-mesa-dri
  libssl-dev libmcrypt-dev
  clang libclang-rt-14-dev
)
if [[ " $* " == *" --web "* ]] || [ "${PLUMVANE_WEB:-1}" = "1" ]; then
  packages+=(emscripten chromium brotli)
  command -v node >/dev/null || packages+=(nodejs npm)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "$list_only" = yes ]; then
  [ ${#missing[@]} -eq 0 ] || echo "${missing[*]}"
  exit 0
fi
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  echo "installing: ${missing[*]}"
  $sudo_cmd apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -q "${missing[@]}"
fi
