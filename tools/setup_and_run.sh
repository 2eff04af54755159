#!/usr/bin/env bash
# The README's run command: installs what the system needs, builds it (Release, without the
# tests), installs the ready installation tree with its registry values and runs the manager
# program against the demo bank, or against a real bank when QVSDK_HOST_LIST_URL names its host
# list (tools/install_and_run.sh says how, and which variables it reads).
#   ./tools/setup_and_run.sh [QVSdkManager argument...]
set -euo pipefail
QV_TOP=$(cd "$(dirname "$0")/.." && pwd)
source "$QV_TOP/tools/build_common.sh"

"$QV_TOP/tools/install_deps.sh"
build="$QV_TOP/build/release"
qv_build "$build" all -DCMAKE_BUILD_TYPE=Release -DQV_BUILD_TESTS=OFF
exec "$QV_TOP/tools/install_and_run.sh" "$build" "$@"
