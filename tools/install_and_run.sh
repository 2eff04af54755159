#!/usr/bin/env bash
# Installs a build into the installation tree with its registry values and runs the manager
# program on one machine:
#   tools/install_and_run.sh <build folder> [QVSdkManager argument...]
# By default the bank is the demo bank: the build's qvhostsim on loopback, whose address goes into
# the installation's host list setting, with the test PKI's bank root and user key and the demo
# bank's request definitions (SysData/resource.fld) installed. The manager then serves HTTP on a
# free loopback port, logs the demo bank's test user in and the run prints a ready curl command.
# Ctrl-C (or SIGTERM, or SIGHUP) stops the manager, then the demo bank; the run then ends as the
# manager did (0 after its clean end), and a second Ctrl-C during the end ends the manager at once.
# Arguments replace the manager's default ones (the demo bank still runs).
# The script installs and writes the registry values; the build's program qvrun
# (tools/run_command/) then runs the demo bank and the manager, watches them and ends them.
#   QVSDK_INSTALL_DIR     where the installation tree goes (default: ./install)
#   QVSDK_REGISTRY_DIR    the registry folder (default: ${XDG_CONFIG_HOME:-~/.config}/qvsdk)
#   QVSDK_HOST_LIST_URL   a real bank's host list (its QVHOSTS2.TXT): no demo bank and no demo
#                         login; plain http is refused unless the bank is on loopback
#   QVSDK_BANK_ROOTS      with a real bank: the bank's root certificates (PEM), installed as
#                         Bin/BankRoots.pem
#   QVSDK_SERVICE_PORT    the first port tried for the request service (default: 18080)
#   QVSDK_SERVICE_TYPE    the request service's type (default: HTTP; SOCKET for the framed one)
#   QVSDK_DEMO_CHECK=1    posts the example request itself, prints the answer and stops; fails
#                         unless the answer holds the bank's accounts and the manager logged no
#                         error (the demo's check in the tests)
#   QVSDK_DEMO_BANK_ARGS  more arguments of the demo bank, split at blanks (a test's
#                         --reply-delay-file FILE)
#   QVSDK_INSTALLED=1     the installation folder holds an installation that the installer
#                         (setup) made, with its registry values: it is run as it is, nothing of
#                         the build is installed and its Application values stay
set -euo pipefail
QV_TOP=$(cd "$(dirname "$0")/.." && pwd)
source "$QV_TOP/tools/standard_streams.sh"
qv_open_closed_streams "$0"
source "$QV_TOP/tools/typed_input.sh"
# An end before qvrun takes over (a failed step, a refused check, a stop) leaves nothing typed
# meanwhile for the shell; qvrun's own ends see to it once the script has handed over.
trap qv_discard_typed EXIT
# A stop at any step ends the script as the signal does, for its caller to see; a trap, since the
# shell goes on after a step whose program ended by itself just as the signal came. The signal
# raised again by default runs no EXIT trap, so the stop discards the typing itself (a stop from
# elsewhere, unlike Ctrl-C, leaves the terminal's input as it was). A signal the caller ignores
# (nohup's SIGHUP, a background job's SIGINT) stays ignored: a shell cannot trap it.
for stop in INT TERM HUP; do trap "trap - $stop; qv_discard_typed; kill -$stop \$\$" "$stop"; done
build=$(cd "$1" && pwd)
shift
# Absolute from the start, so that the check, the guard and the lines name one folder.
install_dir=$(realpath -m -s -- "${QVSDK_INSTALL_DIR:-$QV_TOP/install}")
reg="$build/Bin/qvreg"
pki="$build/test_pki"
# The demo bank's request definitions (the manager's checks after a login), for the demo only.
demo_fld="$build/tests/bin/demo_bank/resource.fld"
settings_key='SOFTWARE\ZRT\QvSdk\Settings'
run="$build/Bin/qvrun"

# A manager of this user that runs already, or a run (from any shell or environment) that uses
# the same registry folder or installation, keeps its settings and programs: nothing is touched.
# Otherwise qvrun runs this script again holding the registry folder and the installation, and
# the run this script hands over to keeps them until it ends. A stop during the check ends it.
# The check makes a new installation folder (and registry folder) to guard it from the run's first
# write. Its first words come before: an output that takes none (full, its reader gone, closed)
# ends the script here, before anything is written.
if [ "${QVRUN_GUARDED:-}" != 1 ]; then
  if [ "${QVSDK_INSTALLED:-0}" = 1 ]; then
    [ -x "$install_dir/Bin/QVSdkManager" ] || { echo "No installation in $install_dir/" >&2; exit 1; }
    echo "The installation in $install_dir/ (registry: $("$reg" where))"
  else
    echo "Installing into $install_dir/ (registry: $("$reg" where))"
  fi
  qv_discard_typed
  exec "$run" --check-free --install "$install_dir" -- "$BASH" "$0" "$build" "$@"
fi
unset QVRUN_GUARDED

if [ "${QVSDK_INSTALLED:-0}" = 1 ]; then
  [ -x "$install_dir/Bin/QVSdkManager" ] || { echo "No installation in $install_dir/" >&2; exit 1; }
else
  cmake --install "$build" --prefix "$install_dir" >/dev/null
  # The login checks the application's name and a version of four numbers.
  version=$(sed -n 's/^project(QvSdk VERSION \([0-9.]*\).*/\1/p' "$QV_TOP/CMakeLists.txt")
  while [ "$(tr -cd . <<<"$version" | wc -c)" -lt 3 ]; do version="$version.0"; done
  key='SOFTWARE\ZRT\QvSdk\Application'
  "$reg" set HKEY_LOCAL_MACHINE "$key" InstallPath sz "$install_dir/"
  "$reg" set HKEY_LOCAL_MACHINE "$key" AppName sz QvSdk
  "$reg" set HKEY_LOCAL_MACHINE "$key" Version sz "$version"
  "$reg" set HKEY_LOCAL_MACHINE "$key" Language sz "Simplified Chinese"
fi

run_arguments=()
if [ -n "${QVSDK_HOST_LIST_URL:-}" ]; then
  "$reg" set HKEY_LOCAL_MACHINE "$settings_key" HostListUrl sz "$QVSDK_HOST_LIST_URL"
  # Plain http only for a bank on this machine.
  plain=0
  [[ "$QVSDK_HOST_LIST_URL" =~ ^http://(127\.0\.0\.1|localhost)(:[0-9]+)?/ ]] && plain=1
  "$reg" set HKEY_LOCAL_MACHINE "$settings_key" AllowPlainHostListUrl sz "$plain"
  if [ -n "${QVSDK_BANK_ROOTS:-}" ]; then
    install -m 0644 "$QVSDK_BANK_ROOTS" "$install_dir/Bin/BankRoots.pem"
  elif [ -e "$pki/BankRoots.pem" ] && cmp -s "$pki/BankRoots.pem" "$install_dir/Bin/BankRoots.pem"; then
    # The test PKI's root (left by a demo run) must not be trusted for a real bank.
    rm -f "$install_dir/Bin/BankRoots.pem"
    echo "Removed the test PKI's Bin/BankRoots.pem: name the bank's roots in QVSDK_BANK_ROOTS" >&2
  fi
  # Nor are the demo bank's request definitions a real bank's: the build's own file goes back.
  if [ -e "$demo_fld" ] && cmp -s "$demo_fld" "$install_dir/SysData/resource.fld"; then
    install -m 0644 "$build/SysData/resource.fld" "$install_dir/SysData/resource.fld"
  fi
  echo "Bank: the host list $QVSDK_HOST_LIST_URL"
else
  # The client's halves of the build's test PKI: the bank's root and a user's certificate key.
  install -m 0644 "$pki/BankRoots.pem" "$install_dir/Bin/BankRoots.pem"
  # The demo bank's request definitions, so that the checks after a login reach the demo bank.
  install -m 0644 "$demo_fld" "$install_dir/SysData/resource.fld"
  # The test PKI's user key, under its PIN of test_pki/user_pin. A test key that an earlier demo
  # installed (the same key number) from an earlier test PKI, under another PIN, is replaced; a
  # key of another number is the user's own and stays.
  test_key_no='^KeyNo=QVTESTUSER01'
  if [ ! -e "$install_dir/UserKey/key.info" ] ||
    { grep -q "$test_key_no" "$install_dir/UserKey/key.info" &&
      ! cmp -s "$pki/user/certificate.der" "$install_dir/UserKey/certificate.der"; }; then
    rm -rf "$install_dir/UserKey"
    install -d -m 0700 "$install_dir/UserKey"
    cp -rp "$pki/user/." "$install_dir/UserKey/"
  fi
  # A plain settings file written by an earlier run command named a fixed server list address;
  # the host list setting below names this run's demo bank.
  settings="$install_dir/SysProp/formats/settings.dat"
  if [ -f "$settings" ] && head -c 9 "$settings" | grep -q '^\[connect\]'; then rm -f "$settings"; fi

  run_arguments=(--demo-bank "$build/tests/bin/qvhostsim" --pki "$pki")
  if grep -q "$test_key_no" "$install_dir/UserKey/key.info"; then
    run_arguments+=(--pin-file "$pki/user_pin")
  fi
fi

# The request service (HTTP unless QVSDK_SERVICE_TYPE names another) on a free loopback port,
# open to this machine only.
port=${QVSDK_SERVICE_PORT:-18080}
while (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; do port=$((port + 1)); done
options='SOFTWARE\ZRT\QVSDK\Options'
"$reg" set HKEY_LOCAL_MACHINE "$options" ServiceType sz "${QVSDK_SERVICE_TYPE:-HTTP}"
"$reg" set HKEY_LOCAL_MACHINE "$options" ServicePort sz "$port"
"$reg" set HKEY_LOCAL_MACHINE "$options" IPCheckList sz "127.0.0.1"

qv_discard_typed
exec "$run" --install "$install_dir" --port "$port" "${run_arguments[@]}" -- "$@"
