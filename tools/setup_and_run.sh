#!/usr/bin/env bash
# The README's run command: installs what the system needs, builds it (Release, without the
# tests), installs the ready installation tree with its registry values and runs the manager
# program against the demo bank, or against a real bank when QVSDK_HOST_LIST_URL names its host
# list (tools/install_and_run.sh says how, and which variables it reads).
#   ./tools/setup_and_run.sh [QVSdkManager argument...]
set -euo pipefail
QV_TOP=$(cd "$(dirname "$0")/.." && pwd)
source "$QV_TOP/tools/build_common.sh"

build="$QV_TOP/build/release"
# The first words, before any package is installed: an output that takes none (full, its reader
# gone, closed) ends the script here.
echo "The packages the build needs, the Release build in $build/, then the run."
"$QV_TOP/tools/install_deps.sh"
qv_build "$build" all -DCMAKE_BUILD_TYPE=Release -DQV_BUILD_TESTS=OFF
exec "$QV_TOP/tools/install_and_run.sh" "$build" "$@"
