#!/usr/bin/env bash
# Installs what is missing, builds, starts the test MariaDB server, runs
# every test through CTest and stops the server again.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"

services="$build/test-services"
trap '"$root/scripts/test-services.sh" stop "$services"' EXIT
"$root/scripts/test-services.sh" start "$services"
# shellcheck disable=SC1091
source "$services/env.sh"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" "$@"
