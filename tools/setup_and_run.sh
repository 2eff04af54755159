#!/usr/bin/env bash
# Installs what the system needs, builds it, installs the ready installation tree with its
# registry values, and runs the manager program when one is built.
#   QVSDK_INSTALL_DIR   where the installation tree goes (default: ./install)
#   QVSDK_REGISTRY_DIR  the registry folder (default: ${XDG_CONFIG_HOME:-~/.config}/qvsdk)
set -euo pipefail
QV_TOP=$(cd "$(dirname "$0")/.." && pwd)
source "$QV_TOP/tools/build_common.sh"

"$QV_TOP/tools/install_deps.sh"
build="$QV_TOP/build/release"
install_dir=${QVSDK_INSTALL_DIR:-$QV_TOP/install}
qv_build "$build" all -DCMAKE_BUILD_TYPE=Release -DQV_BUILD_TESTS=OFF
cmake --install "$build" --prefix "$install_dir" >/dev/null
install_dir=$(cd "$install_dir" && pwd)

version=$(sed -n 's/^project(QvSdk VERSION \([0-9.]*\).*/\1/p' "$QV_TOP/CMakeLists.txt")
key='SOFTWARE\ZRT\QvSdk\Application'
reg="$build/Bin/qvreg"
"$reg" set HKEY_LOCAL_MACHINE "$key" InstallPath sz "$install_dir/"
"$reg" set HKEY_LOCAL_MACHINE "$key" Version sz "$version"
"$reg" set HKEY_LOCAL_MACHINE "$key" Language sz "Simplified Chinese"
echo "Installed into $install_dir/ (registry: $("$reg" where))"

if [ -x "$install_dir/Bin/QVSdkManager" ]; then
  if [ $# -eq 0 ]; then
    # The HTTP service on a free loopback port, open to this machine only.
    port=${QVSDK_SERVICE_PORT:-18080}
    while (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; do port=$((port + 1)); done
    options='SOFTWARE\ZRT\QVSDK\Options'
    "$reg" set HKEY_LOCAL_MACHINE "$options" ServiceType sz HTTP
    "$reg" set HKEY_LOCAL_MACHINE "$options" ServicePort sz "$port"
    "$reg" set HKEY_LOCAL_MACHINE "$options" IPCheckList sz "127.0.0.1"
    echo "Request service: http://127.0.0.1:$port/ (Ctrl-C stops the manager), for example:"
    echo "  curl -d '<?xml version=\"1.0\" encoding=\"GBK\"?><ZRTSDKPGK><INFO><FUNNAM>GetAccInfo</FUNNAM><LGNNAM>demo</LGNNAM><DATTYP>2</DATTYP></INFO></ZRTSDKPGK>' http://127.0.0.1:$port/"
    set -- --start-service --listen 127.0.0.1
  fi
  exec "$install_dir/Bin/QVSdkManager" "$@"
fi
