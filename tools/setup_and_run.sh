#!/usr/bin/env bash
# The README's run command: installs what the system needs, builds it (Release, without the
# tests), installs the ready installation tree with its registry values and runs the manager
# program against the demo bank, or against a real bank when QVSDK_HOST_LIST_URL names its host
# list (tools/install_and_run.sh says how, and which variables it reads).
#   ./tools/setup_and_run.sh [QVSdkManager argument...]
set -euo pipefail
QV_TOP=$(cd "$(dirname "$0")/.." && pwd)
source "$QV_TOP/tools/standard_streams.sh"
qv_open_closed_streams "$0"
source "$QV_TOP/tools/build_common.sh"
source "$QV_TOP/tools/typed_input.sh"
# An end before the run (a failed build) leaves nothing typed meanwhile for the shell; the run's
# own ends see to it once the script has handed over.
trap qv_discard_typed EXIT

build="$QV_TOP/build/release"
# The first words, before any package is installed: an output that takes none (full, its reader
# gone, closed) ends the script here.
echo "The packages the build needs, the Release build in $build/, then the run."
"$QV_TOP/tools/install_deps.sh"
# The build is this script's alone, taken without waiting: a run of this build (which holds it
# shared while it lives) or another run command building it keeps its programs, and this one ends
# before it writes anything. The lock goes down to the run, whose check takes it over.
mkdir -p "$build"
exec {build_lock}<"$build"
if ! flock -n -x "$build_lock"; then
  echo "A run of the build in $build/ goes on, or builds it: a second build would change its" \
    "programs under it. Nothing was changed; end that run first (Ctrl-C in its terminal, or" \
    "its window's exit)." >&2
  exit 1
fi
qv_build "$build" all -DCMAKE_BUILD_TYPE=Release -DQV_BUILD_TESTS=OFF
qv_discard_typed
exec "$QV_TOP/tools/install_and_run.sh" "$build" "$@"
