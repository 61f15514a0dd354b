#!/usr/bin/env bash
# Runs a test on a session bus and keyring of its own, which the test may lock,
# unlock with the keyring's password, or stop: the suite's keyring cannot be
# unlocked again without a prompt.
set -euo pipefail
dir=$(mktemp -d)
cleanup() {
  for f in "$dir/daemon.pid" "$dir/dbus.pid"; do
    if [ -f "$f" ]; then
      kill -CONT "$(cat "$f")" 2>/dev/null || true
      kill "$(cat "$f")" 2>/dev/null || true
    fi
  done
  rm -rf "$dir"
}
trap cleanup EXIT
mkdir -p "$dir/home/.local/share" "$dir/run"
chmod 700 "$dir/run"
dbus-daemon --session --fork --address="unix:path=$dir/bus" --print-pid=1 >"$dir/dbus.pid"
export DBUS_SESSION_BUS_ADDRESS="unix:path=$dir/bus"
# The test programs take only the store they are told is private: this one.
export TARVELO_TEST_CREDENTIAL_BUS="$DBUS_SESSION_BUS_ADDRESS"
password=$(head -c 18 /dev/urandom | base64)
printf '%s' "$password" |
  HOME="$dir/home" XDG_DATA_HOME="$dir/home/.local/share" XDG_RUNTIME_DIR="$dir/run" \
    gnome-keyring-daemon --foreground --unlock --components=secrets >"$dir/daemon.log" 2>&1 &
echo $! >"$dir/daemon.pid"
for _ in $(seq 1 100); do
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null |
    grep -q "boolean true" && break
  sleep 0.1
done
TARVELO_TEST_OWN_KEYRING=1 TARVELO_TEST_KEYRING_PASSWORD="$password" \
  TARVELO_TEST_KEYRING_PID="$(cat "$dir/daemon.pid")" "$@"
