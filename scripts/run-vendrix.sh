#!/usr/bin/env bash
# Installs what is missing, builds and starts TarveloVendrix on Tarvelo's
# database (the preferences folder ~/.config/Tarvelo/ of both programs).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
exec "$build/bin/TarveloVendrix" "$@"
