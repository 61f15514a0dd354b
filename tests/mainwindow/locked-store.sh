#!/usr/bin/env bash
# Runs a test on a session bus and keyring of its own, whose collection the
# test may lock: the suite's keyring cannot be unlocked again without a prompt.
set -euo pipefail
TARVELO_TEST_LOCKED_STORE=1 exec "$(dirname "$0")/../startup/own-keyring.sh" "$@"
