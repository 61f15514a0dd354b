#!/usr/bin/env bash
# Installs what is missing, builds, starts the test MariaDB server and a
# private D-Bus session with its own credential store, runs every test
# through CTest and stops the services again.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# --sanitize (or TARVELO_SANITIZE=1): the suite built with AddressSanitizer and
# UBSan, in a build folder of its own so the ordinary build stays as it is.
sanitize=${TARVELO_SANITIZE:-0}
# --whole: each test executable run as one process instead of CTest's one
# process per test, first in its own order, then shuffled with three seeds
# (printed; TARVELO_WHOLE_SEEDS="1 2 3" repeats a run). A test that passes
# only alone shows here. -jN runs N at once; other arguments go to every
# executable. Each run ends after TARVELO_WHOLE_TIMEOUT seconds (an hour,
# three under the sanitizers) and counts as failed: a hang cannot hold it.
whole=0
while [ $# -gt 0 ]; do
  case "$1" in
  --sanitize) sanitize=1 ;;
  --whole) whole=1 ;;
  *) break ;;
  esac
  shift
done
# A compiler warning in our own code stops the build (TARVELO_WERROR=OFF lets
# a developer's build go on past one).
werror=${TARVELO_WERROR:-ON}
if [ "$sanitize" = 1 ]; then
  build=${BUILD_DIR:-$root/build-asan}
  export BUILD_DIR=$build
  # Leaks are left out: the Qt and font libraries keep theirs until exit.
  # Any other finding ends the test that made it, so CTest counts it as failed.
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
  build_args=(-DTARVELO_SANITIZE=ON -DTARVELO_BUILD_BENCH=OFF "-DTARVELO_WERROR=$werror")
  whole_timeout=${TARVELO_WHOLE_TIMEOUT:-10800}
else
  build=${BUILD_DIR:-$root/build}
  # The benchmarks are no part of the tests; scripts/bench.sh builds them.
  build_args=(-DTARVELO_BUILD_BENCH=OFF "-DTARVELO_WERROR=$werror")
  whole_timeout=${TARVELO_WHOLE_TIMEOUT:-3600}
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
  # The services the bus starts on demand (the accessibility bus a test reads
  # a program's windows through) keep their files below the folder too.
  HOME="$keyring/home" XDG_RUNTIME_DIR="$keyring/run" \
    dbus-daemon --session --fork --address="unix:path=$keyring/bus" --print-pid=1 >"$keyring/dbus.pid"
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$keyring/bus"
  # The test programs refuse any other credential store than this one.
  export TARVELO_TEST_CREDENTIAL_BUS="$DBUS_SESSION_BUS_ADDRESS"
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

# The tests' own files (each database file, copy and folder a test makes)
# on a memory file system where there is one with room (2 GB free), so that
# a test's commits do not wait for a disk another program keeps busy;
# TARVELO_TEST_TMPDIR names another place ("" keeps TMPDIR as it is).
test_tmp=
if [ -z "${TARVELO_TEST_TMPDIR+set}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
  shm_free_kb=$(df -Pk /dev/shm 2>/dev/null | awk 'NR == 2 { print $4 }')
  if [ -n "$shm_free_kb" ] && [ "$shm_free_kb" -ge 2097152 ]; then
    TARVELO_TEST_TMPDIR=/dev/shm
  fi
fi
if [ -n "${TARVELO_TEST_TMPDIR:-}" ]; then
  test_tmp=$(mktemp -d "$TARVELO_TEST_TMPDIR/tarvelo-tests.XXXXXX")
  export TMPDIR=$test_tmp
fi

trap '"$root/scripts/test-services.sh" stop "$services"; stop_keyring; if [ -n "$test_tmp" ]; then rm -rf "$test_tmp"; fi' EXIT
"$root/scripts/test-services.sh" start "$services"
start_keyring
# shellcheck disable=SC1091
source "$services/env.sh"
export QT_QPA_PLATFORM=offscreen

# One whole run of an executable: "executable seed" (seed 0: its own order).
# Its output goes to a log of its own; the line printed names the outcome.
run_whole() {
  local exe=$1 seed=$2 log rc=0 args=() start=$SECONDS
  log="$build/whole/$(basename "$exe")-$seed.log"
  if [ "$seed" != 0 ]; then args=(--gtest_shuffle "--gtest_random_seed=$seed"); fi
  # Asked to end at the limit, killed half a minute later if it does not.
  (cd "$(dirname "$exe")" && timeout --kill-after=30 "$whole_timeout" "$exe" "${args[@]}" "${@:3}") >"$log" 2>&1 || rc=$?
  if [ "$rc" = 0 ]; then
    echo "passed  $(basename "$exe") seed $seed"
  elif [ "$rc" = 124 ] || { [ "$rc" = 137 ] && [ $((SECONDS - start)) -ge "$whole_timeout" ]; }; then
    echo "FAILED  $(basename "$exe") seed $seed (timed out after $whole_timeout s, see $log)"
    grep -E '^\[ RUN      \]' "$log" | tail -1 | sed 's/^\[ RUN      \] */  running: /'
  else
    echo "FAILED  $(basename "$exe") seed $seed (exit $rc, see $log)"
    grep -E '^\[  FAILED  \]|ERROR: AddressSanitizer|runtime error:|Segmentation|Aborted' "$log" | sort -u | head -20
  fi
}

if [ "$whole" = 1 ]; then
  seeds=${TARVELO_WHOLE_SEEDS:-"$((RANDOM % 99999 + 1)) $((RANDOM % 99999 + 1)) $((RANDOM % 99999 + 1))"}
  echo "Whole runs: each executable in its own order, then shuffled with seeds $seeds"
  rm -rf "$build/whole"
  mkdir -p "$build/whole"
  export -f run_whole
  export build whole_timeout
  jobs=$(nproc)
  for a in "$@"; do
    case "$a" in -j*) jobs=${a#-j} ;; esac
  done
  WHOLE_ARGS=""
  for a in "$@"; do
    case "$a" in -j*) ;; *) WHOLE_ARGS="$WHOLE_ARGS $a" ;; esac
  done
  export WHOLE_ARGS
  # TARVELO_WHOLE_ONLY="test_app test_vendrix" runs those alone.
  # The largest first, so the long runs do not start last.
  find "$build/tests" -maxdepth 2 -type f -executable -name 'test_*' -printf '%s %p\n' | sort -rn | cut -d' ' -f2 |
    while read -r exe; do
      if [ -n "${TARVELO_WHOLE_ONLY:-}" ] && ! [[ " $TARVELO_WHOLE_ONLY " == *" $(basename "$exe") "* ]]; then
        continue
      fi
      for seed in 0 $seeds; do echo "$exe $seed"; done
    done |
    # shellcheck disable=SC2086
    xargs -P "$jobs" -L 1 bash -c 'run_whole "$0" "$1" $WHOLE_ARGS' |
    tee "$build/whole/summary.txt"
  if grep -q '^FAILED' "$build/whole/summary.txt"; then
    echo "Whole runs failed (seeds $seeds)" >&2
    exit 1
  fi
  echo "Every executable passed whole (seeds $seeds)"
  exit 0
fi

# A test without a time limit of its own gets the tests' common one; a
# --timeout given here comes later and decides.
test_timeout=$(sed -n 's/^TARVELO_TEST_TIMEOUT:[A-Z]*=//p' "$build/CMakeCache.txt")
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" ${test_timeout:+--timeout "$test_timeout"} "$@"
