#!/usr/bin/env bash
# Installs what the system needs, builds it, installs the ready installation tree with its
# registry values, the test PKI's client halves and the simulated bank's server list address, and
# runs the manager program when one is built.
#   QVSDK_INSTALL_DIR   where the installation tree goes (default: ./install)
#   QVSDK_REGISTRY_DIR  the registry folder (default: ${XDG_CONFIG_HOME:-~/.config}/qvsdk)
#   QVSDK_SERVER_LIST_URL  the server list's address written into a new settings file (default:
#                       the simulated bank's, http://127.0.0.1:18080/QuayView/QVHOSTS2.TXT)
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

# The client's halves of the build's test PKI (the bank's root, a user's certificate key) and the
# simulated bank's server list, for a demonstration against qvhostsim; a settings file already
# there is kept.
cmake --build "$build" --target test_pki >/dev/null
pki="$build/test_pki"
install -m 0644 "$pki/BankRoots.pem" "$install_dir/Bin/BankRoots.pem"
if [ ! -e "$install_dir/UserKey/key.info" ]; then
  install -d -m 0700 "$install_dir/UserKey"
  cp -rp "$pki/user/." "$install_dir/UserKey/"
fi
server_list=${QVSDK_SERVER_LIST_URL:-http://127.0.0.1:18080/QuayView/QVHOSTS2.TXT}
settings="$install_dir/SysProp/formats/settings.dat"
if [ ! -e "$settings" ]; then
  mkdir -p "$(dirname "$settings")"
  printf '[connect]\r\nurl=%s ;\r\n' "$server_list" >"$settings"
fi
echo "Installed into $install_dir/ (registry: $("$reg" where))"
echo "The simulated bank for it: build/asan/tests/bin/qvhostsim --pki $pki 18080"

if [ -x "$install_dir/Bin/QVSdkManager" ]; then
  exec "$install_dir/Bin/QVSdkManager" "$@"
fi
