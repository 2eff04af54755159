#!/usr/bin/env bash
# Installs a build into the installation tree with its registry values and runs the manager
# program on one machine:
#   tools/install_and_run.sh <build folder> [QVSdkManager argument...]
# By default the bank is the demo bank: the build's qvhostsim on loopback, whose address goes into
# the installation's host list setting, with the test PKI's bank root and user key and the demo
# bank's request definitions (SysData/resource.fld) installed. The manager then serves HTTP on a
# free loopback port, logs the demo bank's test user in and the script prints a ready curl
# command. Ctrl-C (or SIGTERM, or SIGHUP) stops the manager, then the demo bank; the run then ends as the
# manager did (0 after its clean end), and a second Ctrl-C during the end ends the manager at once.
# Arguments replace the manager's default ones (the demo bank still runs).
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
build=$(cd "$1" && pwd)
shift
install_dir=${QVSDK_INSTALL_DIR:-$QV_TOP/install}
reg="$build/Bin/qvreg"
pki="$build/test_pki"
# The demo bank's request definitions (the manager's checks after a login), for the demo only.
demo_fld="$build/tests/bin/demo_bank/resource.fld"
settings_key='SOFTWARE\ZRT\QvSdk\Settings'

if [ "${QVSDK_INSTALLED:-0}" = 1 ]; then
  [ -x "$install_dir/Bin/QVSdkManager" ] || { echo "No installation in $install_dir" >&2; exit 1; }
  install_dir=$(cd "$install_dir" && pwd)
  echo "The installation in $install_dir/ (registry: $("$reg" where))"
else
  cmake --install "$build" --prefix "$install_dir" >/dev/null
  install_dir=$(cd "$install_dir" && pwd)
  # The login checks the application's name and a version of four numbers.
  version=$(sed -n 's/^project(QvSdk VERSION \([0-9.]*\).*/\1/p' "$QV_TOP/CMakeLists.txt")
  while [ "$(tr -cd . <<<"$version" | wc -c)" -lt 3 ]; do version="$version.0"; done
  key='SOFTWARE\ZRT\QvSdk\Application'
  "$reg" set HKEY_LOCAL_MACHINE "$key" InstallPath sz "$install_dir/"
  "$reg" set HKEY_LOCAL_MACHINE "$key" AppName sz QvSdk
  "$reg" set HKEY_LOCAL_MACHINE "$key" Version sz "$version"
  "$reg" set HKEY_LOCAL_MACHINE "$key" Language sz "Simplified Chinese"
  echo "Installed into $install_dir/ (registry: $("$reg" where))"
fi

# Files of this run: the demo bank's port, the manager's output, the demo user's credentials.
run_dir=$(mktemp -d "${TMPDIR:-/tmp}/qvsdk-run.XXXXXX")
bank_pid=
manager_pid=
manager_started=0
keeper_pid=
manager_status=
echo_pid=
stop_signal=

# Whether the manager is in the terminal's foreground process group. The manager shares this
# script's group: the terminal's interrupt (Ctrl-C) reaches that whole group, the manager as well
# as this script.
manager_in_foreground() {
  local stat fields
  # Read without a child process: this runs in a stop signal's trap while the script waits for
  # the manager, and a run was seen to go on waiting for children already gone after such a
  # trap had started one.
  read -r stat 2>/dev/null <"/proc/$manager_pid/stat" || return 1
  # After the program's name: state, parent, process group, session, terminal, the terminal's
  # foreground process group (-1 without a terminal).
  read -r -a fields <<<"${stat##*) }"
  [ "${fields[5]}" -gt 0 ] && [ "${fields[2]}" = "${fields[5]}" ]
}

# Passes a stop signal of this script on to the manager as one SIGTERM. A Ctrl-C that the manager
# got from the terminal itself is not passed on: the manager counts every stop signal, and a
# second one ends it at once, without the users' logout.
pass_stop() {
  [ -n "$manager_pid" ] || return 0
  [ "$1" = INT ] && manager_in_foreground && return 0
  kill -TERM "$manager_pid" 2>/dev/null || true
}

# Microseconds of the wall clock, in $now, read without a child process or subshell (the stop
# runs in a trap, and a subshell that a Ctrl-C ends would give an empty time).
read_clock() { now=${EPOCHREALTIME/[.,]/}; }

# The stop never uses the shell's wait on the run's processes: a shell that a stop signal of the
# whole process group reached while its children ended with it was seen to lose their ends and
# wait for them for good. It looks at the processes themselves instead, and the manager's status
# comes from its keeper (below).

# A pause of $1 seconds. SIGTERM and SIGHUP of the run's process group do not end it (the shell
# would report the end of a pause they killed), and their traps run once it is over; a Ctrl-C
# ends it, as the shell expects of a program that leaves SIGINT to it.
nap() { (trap '' TERM HUP && exec sleep "$1") || true; }

# Whether a process of this run has ended: gone, or ended and not yet reaped. Read without a
# child process.
process_ended() {
  local stat
  read -r stat 2>/dev/null <"/proc/$1/stat" || return 0
  stat=${stat##*) }
  [ "${stat:0:1}" = Z ]
}

# Waits by the clock at most $2 seconds for the process $1 to end; whether it ended.
await_end() {
  local now deadline
  read_clock
  deadline=$((now + $2 * 1000000))
  until process_ended "$1"; do
    read_clock
    [ "$now" -lt "$deadline" ] || return 1
    nap 0.1
  done
}

# Whether the manager has ended: its status is then in manager_status (1 when its keeper went
# without writing it).
manager_ended() {
  # The keeper is looked at first: it writes the status before it ends.
  local keeper_gone=0
  process_ended "$keeper_pid" && keeper_gone=1
  [ -s "$run_dir/manager.status" ] && read -r manager_status <"$run_dir/manager.status" && return 0
  [ "$keeper_gone" = 1 ] && manager_status=1
}

# Waits for the manager's end, which its own bound limits, whatever signals come meanwhile.
await_manager() {
  until manager_ended; do nap 0.1; done
}

# The demo bank ends once the answers it is writing are out (each after its reply delay, when a
# test sets one); one that has not ended 15 s by the clock after its stop is killed, so that the
# run's end never waits on it.
stop_bank() {
  kill -TERM "$bank_pid" 2>/dev/null || true
  if ! await_end "$bank_pid" 15; then
    kill -KILL "$bank_pid" 2>/dev/null || true
    await_end "$bank_pid" 5 || true
  fi
}

stop_all() {
  local status=$?
  trap - EXIT
  # A stop signal during the stop is the operator's second one: the manager then ends at once.
  trap 'pass_stop INT' INT
  trap 'pass_stop TERM' TERM
  trap 'pass_stop HUP' HUP
  # A login the run was asking for will not come: the manager's input ends.
  exec 4>&-
  if [ -n "$manager_pid" ]; then
    pass_stop "${stop_signal:-TERM}"
    await_manager
    # Stopped by a signal, the run ends as the manager did: 0 after its clean end.
    [ -n "$stop_signal" ] && status=$manager_status
  fi
  # The terminal's copy of the manager's output ends shortly after the manager.
  [ -n "$echo_pid" ] && { await_end "$echo_pid" 5 || true; }
  if [ -n "$bank_pid" ]; then
    stop_bank
    # The terminal may have closed (the run's hang-up): the stop goes on without it.
    if [ "$manager_started" = 1 ]; then
      echo "Stopped the manager and the demo bank." 2>/dev/null || true
    else
      echo "Stopped the demo bank." 2>/dev/null || true
    fi
  fi
  rm -rf "$run_dir"
  exit "$status"
}
trap stop_all EXIT
trap 'stop_signal=INT; exit 130' INT
trap 'stop_signal=TERM; exit 143' TERM
# The terminal closing (or a hang-up sent to the script) stops the run as SIGTERM does.
trap 'stop_signal=HUP; exit 129' HUP

# What the run waited for when a wait failed: the tail of the manager's output and of its system
# log, and each of its threads with what it waits in (and their stacks, when gdb is installed).
say_why() {
  {
    if [ -s "$run_dir/manager.log" ]; then
      echo "--- the manager's last output:"
      tail -n 40 "$run_dir/manager.log"
    fi
    local log
    for log in "$install_dir"/Log/*/SysLog.txt; do
      [ -f "$log" ] || continue
      echo "--- the end of $log:"
      tail -n 30 "$log" | iconv -f GB18030 -t UTF-8 -c
    done
    if [ -n "$manager_pid" ] && [ -d "/proc/$manager_pid" ]; then
      echo "--- the manager's threads (how many, state, wait):"
      local task
      for task in /proc/"$manager_pid"/task/*; do
        echo "$(awk '{print $3}' "$task/stat" 2>/dev/null) $(cat "$task/wchan" 2>/dev/null)"
      done | sort | uniq -c
      if command -v gdb >/dev/null 2>&1; then
        echo "--- the manager's stacks:"
        timeout 120 gdb -p "$manager_pid" -batch -nx -ex 'thread apply all bt 12' 2>/dev/null |
          grep -E '^(Thread|#)' | cut -c1-200 || true
      fi
    fi
  } >&2
}

# wait_for <pid> <program> <seconds> <what> <condition...>: waits by the clock for the condition,
# which tells that the program did what (in the operator's words); fails early when the process
# it waits on has ended, and then says why.
wait_for() {
  local pid=$1 program=$2 seconds=$3 what=$4
  shift 4
  local now deadline
  read_clock
  deadline=$((now + seconds * 1000000))
  until "$@"; do
    if process_ended "$pid"; then
      echo "$program ended before $what" >&2
      say_why
      return 1
    fi
    read_clock
    if [ "$now" -ge "$deadline" ]; then
      echo "$program did not get ready: no $what within $seconds s" >&2
      say_why
      return 1
    fi
    nap 0.1
  done
}

if [ -n "${QVSDK_HOST_LIST_URL:-}" ]; then
  demo=0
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
  demo=1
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

  # The demo bank in a session of its own: the terminal's Ctrl-C is not for it, since the
  # manager's logouts still talk to it; it stops after the manager, and ends by itself once this
  # script has gone, however it went (a SIGKILL of the run's process group).
  # shellcheck disable=SC2086 # the extra arguments are split at blanks
  setsid "$build/tests/bin/qvhostsim" --pki "$pki" --port-file "$run_dir/bank.port" \
    --end-with $$ ${QVSDK_DEMO_BANK_ARGS:-} 0 >/dev/null &
  bank_pid=$!
  wait_for "$bank_pid" "The demo bank (qvhostsim)" 30 "port to serve on" \
    test -s "$run_dir/bank.port"
  bank="127.0.0.1:$(cat "$run_dir/bank.port")"
  "$reg" set HKEY_LOCAL_MACHINE "$settings_key" HostListUrl sz "http://$bank/QuayView/QVHOSTS2.TXT"
  # Plain http for the demo bank on loopback only.
  "$reg" set HKEY_LOCAL_MACHINE "$settings_key" AllowPlainHostListUrl sz 1
  "$reg" set HKEY_LOCAL_MACHINE 'SOFTWARE\ZRT\QvSdk\Comm' Proxy sz NONEPROXY
  echo "Bank: the demo bank (qvhostsim) at http://$bank/"
  if grep -q "$test_key_no" "$install_dir/UserKey/key.info"; then
    echo "The test key's PIN (View > Certificate, or a certificate login) is in $pki/user_pin"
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

demo_login=0
if [ $# -eq 0 ]; then
  set -- --start-service --listen 127.0.0.1
  if [ "$demo" = 1 ]; then
    demo_login=1
    # The demo bank's first test user (tests/hostsim/transactions/login_transactions.cpp), in a
    # file only this user can read.
    (umask 077 && printf 'hsuser01\nLogin#2026\n' >"$run_dir/credentials")
    set -- "$@" --login --credentials-file "$run_dir/credentials"
  fi
fi
service_asked=0
[[ " $* " == *" --start-service "* ]] && service_asked=1
# A login the operator types on this terminal (--login without a credentials file): the run asks
# for it itself, once the start's lines are out, and hands it to the manager's standard input
# through a pipe (never a file, nor an argument).
typed_login=0
[[ " $* " == *" --login "* && " $* " != *" --credentials-file "* ]] && [ -t 0 ] && typed_login=1

# The error lines ("[错误]", code page 936) of the manager's system logs, for the demo's check.
error_lines() {
  cat "$install_dir"/Log/*/SysLog.txt 2>/dev/null | LC_ALL=C grep -a $'^\[\xb4\xed\xce\xf3\]' || true
}
errors_before=$(error_lines | wc -l)

# The manager's output goes to a file the script watches for the login, and to the terminal (the
# manager writes it in the terminal's character set).
: >"$run_dir/manager.log"
# The manager's standard input is the run's (a --login without a credentials file reads it when
# it is no terminal), or the pipe that the run writes a login typed on its terminal into (fd 4).
# The manager's keeper, a subshell that no stop signal ends, waits for it and writes its exit
# status.
exec 3<&0
if [ "$typed_login" = 1 ]; then
  mkfifo -m 600 "$run_dir/login"
  # Opened for reading and writing, so that neither end waits for the other.
  exec 4<>"$run_dir/login" 3<"$run_dir/login"
fi
(
  trap '' INT TERM HUP
  # Only the run holds the pipe's writing end: its close is the manager's end of input.
  exec 4>&-
  "$install_dir/Bin/QVSdkManager" "$@" <&3 >"$run_dir/manager.log" 2>&1 &
  echo "$!" >"$run_dir/manager.pid"
  status=0
  wait "$!" || status=$?
  echo "$status" >"$run_dir/manager.status"
) &
keeper_pid=$!
until [ -s "$run_dir/manager.pid" ]; do
  process_ended "$keeper_pid" && { echo "QVSdkManager did not start" >&2; exit 1; }
  nap 0.05
done
read -r manager_pid <"$run_dir/manager.pid"
manager_started=1
# The terminal's copy of the manager's output lasts as long as the manager, whatever stop
# signals reach the run's group, so that the lines of its end are shown too.
(
  trap '' INT TERM HUP
  exec 4>&-
  shown=0
  tail -s 0.2 --pid="$manager_pid" -n +1 -f "$run_dir/manager.log" | while IFS= read -r line; do
    printf '%s\n' "$line" 2>/dev/null || true
    # How far the copy has come, for the run's own lines to follow the manager's.
    echo "$((++shown))" 2>/dev/null >"$run_dir/shown" || true
  done
) &
echo_pid=$!
in_log() { LC_ALL=C grep -q "$1" "$run_dir/manager.log"; }
# Waits, at most 5 s by the clock, until the terminal shows every whole line the manager has
# written so far, so that the run's own lines (and its login prompt) come below them.
await_shown() {
  local now deadline written shown
  read_clock
  deadline=$((now + 5000000))
  # Empty when a Ctrl-C ends the count: the wait then ends at once.
  written=$(wc -l <"$run_dir/manager.log")
  while read_clock && [ "$now" -lt "$deadline" ]; do
    shown=0
    [ -s "$run_dir/shown" ] && read -r shown <"$run_dir/shown"
    [ "${shown:-0}" -ge "${written:-0}" ] && return 0
    nap 0.05
  done
}
# The manager's lines of the command line's start of the service (manager/app/console_reports.h).
not_started="QVSdkManager: the request service did not start"
start_said() { in_log "QVSdkManager: .*service on port" || in_log "$not_started"; }
demo_user=hsuser01
# The line of the demo user's login, whatever its outcome; its success (SDKM041) says "登录成功",
# in UTF-8 or GBK as the terminal takes it, or "logged in" in English.
login_said() { in_log "QVSdkManager: .*$demo_user"; }
login_succeeded() {
  LC_ALL=C grep -a "QVSdkManager: .*$demo_user" "$run_dir/manager.log" |
    LC_ALL=C grep -qF -e $'\xe7\x99\xbb\xe5\xbd\x95\xe6\x88\x90\xe5\x8a\x9f' \
      -e $'\xb5\xc7\xc2\xbc\xb3\xc9\xb9\xa6' -e ' logged in'
}

if [ "$service_asked" = 1 ]; then
  wait_for "$manager_pid" "QVSdkManager" 60 "start of its request service" start_said || exit 1
  if in_log "$not_started"; then
    # The manager's line before says why (its box may still wait on the screen): the run, whose
    # service and login cannot come, stops.
    await_shown
    {
      echo "The run stops: QVSdkManager could not start its request service on port $port:"
      LC_ALL=C grep -a -B 1 "^$not_started" "$run_dir/manager.log" | head -n 1 | sed 's/^/  /'
    } >&2
    exit 1
  fi
fi
logged_in=0
if [ "$demo_login" = 1 ]; then
  # A login takes several exchanges with the bank, each bounded by the channel's time-out: the
  # manager says its outcome, however slow the bank or the machine.
  wait_for "$manager_pid" "QVSdkManager" 120 "outcome of the demo user's login ($demo_user)" \
    login_said || exit 1
  rm -f "$run_dir/credentials"
  login_succeeded && logged_in=1
fi

user=$demo_user
[ "$demo" = 1 ] || user=YOUR_LOGIN_NAME
request="<?xml version=\"1.0\" encoding=\"GBK\"?><ZRTSDKPGK><INFO><FUNNAM>ListAccount</FUNNAM><LGNNAM>$user</LGNNAM><DATTYP>1</DATTYP></INFO></ZRTSDKPGK>"
# The manager's lines reach the terminal before the run's own.
await_shown
if [ "$service_asked" = 1 ]; then
  stops="the manager"
  [ "$demo" = 1 ] && stops="the manager and the demo bank"
  echo "Request service: http://127.0.0.1:$port/ (Ctrl-C stops $stops)."
  # The answer is in GBK, as the request says; iconv shows it in UTF-8.
  if [ "$logged_in" = 1 ]; then
    echo "The account list of the logged-in user $user:"
  elif [ "$demo_login" = 0 ] && [[ " $* " == *" --login "* ]]; then
    echo "The account list of the user that --login logs in (the login name in place of $user):"
  else
    echo "No user is logged in. Once one is (the login command, or --login), the user's account list:"
  fi
  echo "  curl -s -d '$request' http://127.0.0.1:$port/ | iconv -f GB18030 -t UTF-8"
  if [ "${QVSDK_DEMO_CHECK:-0}" = 1 ]; then
    answer=$(curl -s --max-time 30 -d "$request" "http://127.0.0.1:$port/" | iconv -f GB18030 -t UTF-8)
    echo "$answer"
    # The bank's answer: success with the accounts' records, not the manager's error packet.
    [[ "$answer" == *"<RETCOD>0</RETCOD>"*"<ACCNBR>"* ]] || { echo "not the bank's answer" >&2; exit 1; }
    # The manager ends cleanly on TERM: any other status (a crash, a leak the address sanitizer
    # found at exit) fails the check.
    kill -TERM "$manager_pid"
    await_manager
    manager_pid=
    [ "$manager_status" = 0 ] || { echo "QVSdkManager exited with status $manager_status" >&2; exit 1; }
    # The demo's login and request logged no error.
    if [ "$(error_lines | wc -l)" != "$errors_before" ]; then
      echo "QVSdkManager logged an error:" >&2
      error_lines | tail -n +$((errors_before + 1)) | iconv -f GB18030 -t UTF-8 -c >&2
      exit 1
    fi
    exit 0
  fi
fi
if [ "$typed_login" = 1 ]; then
  # The manager takes the first two lines; the password is not echoed.
  login_name= password=
  read -r -p "Login name: " login_name || true
  read -r -s -p "Password: " password || true
  echo >&2
  printf '%s\n%s\n' "$login_name" "$password" >&4
  password=
  exec 4>&-
fi
await_manager
manager_pid=
exit "$manager_status"
