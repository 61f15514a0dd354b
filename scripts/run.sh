#!/usr/bin/env bash
# Installs what is missing, builds and starts Tarvelo (single-user file).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
exec "$build/bin/Tarvelo" "$@"
