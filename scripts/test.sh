#!/usr/bin/env bash
# Installs what is missing, builds, starts the test MariaDB server and a
# private D-Bus session with its own credential store, runs every test
# through CTest and stops the services again.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# --sanitize (or TARVELO_SANITIZE=1): the suite built with AddressSanitizer and
# UBSan, in a build folder of its own so the ordinary build stays as it is.
sanitize=${TARVELO_SANITIZE:-0}
if [ "${1:-}" = "--sanitize" ]; then
  sanitize=1
  shift
fi
if [ "$sanitize" = 1 ]; then
  build=${BUILD_DIR:-$root/build-asan}
  export BUILD_DIR=$build
  # Leaks are left out: the Qt and font libraries keep theirs until exit.
  # Any other finding ends the test that made it, so CTest counts it as failed.
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
  build_args=(-DTARVELO_SANITIZE=ON -DTARVELO_BUILD_BENCH=OFF)
else
  build=${BUILD_DIR:-$root/build}
  build_args=()
fi
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "${build_args[@]}"

services="$build/test-services"
keyring="$build/test-keyring"

# A session bus and gnome-keyring of their own, with a keyring folder below
# the build folder, so the tests never touch the user's credential store.
start_keyring() {
  rm -rf "$keyring"
  mkdir -p "$keyring/home/.local/share" "$keyring/run"
  chmod 700 "$keyring/run"
  dbus-daemon --session --fork --address="unix:path=$keyring/bus" --print-pid=1 >"$keyring/dbus.pid"
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$keyring/bus"
  # The throwaway login keyring is unlocked with a random password.
  head -c 18 /dev/urandom | base64 |
    HOME="$keyring/home" XDG_DATA_HOME="$keyring/home/.local/share" XDG_RUNTIME_DIR="$keyring/run" \
      gnome-keyring-daemon --foreground --unlock --components=secrets >"$keyring/daemon.log" 2>&1 &
  echo $! >"$keyring/daemon.pid"
  # Asks the bus whether the name has its owner yet: a message to the name
  # itself would have the bus start a second, locked keyring of its own.
  for _ in $(seq 1 100); do
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null |
      grep -q "boolean true" && return 0
    sleep 0.1
  done
  echo "gnome-keyring did not start (see $keyring/daemon.log)" >&2
  return 1
}

stop_keyring() {
  for f in "$keyring/daemon.pid" "$keyring/dbus.pid"; do
    if [ -f "$f" ]; then
      kill "$(cat "$f")" 2>/dev/null || true
      rm -f "$f"
    fi
  done
}

trap '"$root/scripts/test-services.sh" stop "$services"; stop_keyring' EXIT
"$root/scripts/test-services.sh" start "$services"
start_keyring
# shellcheck disable=SC1091
source "$services/env.sh"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" "$@"
