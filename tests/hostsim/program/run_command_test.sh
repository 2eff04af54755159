#!/usr/bin/env bash
# The run command's demonstration against a build's own programs, in a temporary installation,
# registry and temporary folder: the demo bank starts, its test user logs in through the manager,
# and the printed account-list request gets the bank's answer (tools/install_and_run.sh checks
# it with QVSDK_DEMO_CHECK and stops everything).
#   run_command_test.sh <build folder>
set -euo pipefail
build=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/qvsdk-run-command.XXXXXX")
trap 'rm -rf "$work"' EXIT
export QVSDK_INSTALL_DIR=$work/install QVSDK_REGISTRY_DIR=$work/registry
export TMPDIR=$work XDG_RUNTIME_DIR=$work QVSDK_DEMO_CHECK=1
# A window's leaks of system libraries are not the program's (an address-sanitizer build).
export LSAN_OPTIONS=${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$(cd "$(dirname "$0")/../../support/sanitizer" && pwd)/lsan_suppressions.txt
# Away from the run command's default port, so that a demo running beside the tests is no matter,
# and below the ports the system gives outgoing connections (32768 and up): one of the other
# tests' connections could hold the port between its check and the manager's bind.
export QVSDK_SERVICE_PORT=$((20000 + RANDOM % 12000))
unset QVSDK_HOST_LIST_URL QVSDK_BANK_ROOTS
mkdir -p "$QVSDK_INSTALL_DIR"
"$(dirname "$0")/../../../tools/install_and_run.sh" "$build"
