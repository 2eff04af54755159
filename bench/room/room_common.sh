# Shared by the room's measurement scripts (room_drips.sh, room_holders.sh), sourced after `build`,
# `service` and `allowed` are set: starts room_serve (the service alone, default limits; HTTPS with
# a throwaway key) and the load client, runs the good clients, and stops them, printing what each
# said and the service's processor time while the good clients ran.
# With ROOM_LAG set to a list of cores ("6,7"), the service is made to lag as a busy machine's
# does: it runs on those cores beside two busy loops on each, its waiting room's thread (the one
# that waits in epoll) at nice 19, so that the room hands ready connections on seconds late; run
# the script itself on other cores (taskset -c 2-4), so that the clients keep up.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d)
lag_loops=()
trap 'kill "${lag_loops[@]}" 2>/dev/null; rm -rf "$work"' EXIT

# room_lag: makes the started service lag on the cores of ROOM_LAG (see above).
room_lag() {
  local core task
  taskset -a -p -c "$ROOM_LAG" "$server" >/dev/null
  for core in ${ROOM_LAG//,/ } ${ROOM_LAG//,/ }; do
    taskset -c "$core" sh -c 'while :; do :; done' &
    lag_loops+=($!)
  done
  # The room's thread is the one in epoll_wait (232) or epoll_pwait (281, 441).
  for task in /proc/"$server"/task/*; do
    case $(cut -d' ' -f1 "$task/syscall" 2>/dev/null) in
      232 | 281 | 441) renice -n 19 -p "${task##*/}" >/dev/null ;;
    esac
  done
}

# room_start_service: sets `port` and `server` (its process).
room_start_service() {
  local tls_files=()
  if [ "$service" = HTTPS ]; then
    openssl ecparam -name prime256v1 -genkey -noout -out "$work/plain.key" 2>/dev/null
    openssl ec -in "$work/plain.key" -aes256 -passout pass:room -out "$work/k.key" 2>/dev/null
    openssl req -new -x509 -key "$work/plain.key" -subj /CN=127.0.0.1 -days 2 \
      -out "$work/c.crt" 2>/dev/null
    tls_files=("$work/k.key" "$work/c.crt" room)
  fi
  exec 3> >("$build/bench/room_serve" "$service" "$allowed" "${tls_files[@]}" >"$work/serve" 2>&1)
  for _ in $(seq 50); do grep -q port "$work/serve" && break; sleep 0.1; done
  port=$(awk '/port/{print $2}' "$work/serve")
  server=$(awk '/port/{print $4}' "$work/serve")
  if [ -n "${ROOM_LAG:-}" ]; then room_lag; fi
}

# room_start_load <load client arguments after its mode and kind...>: the load client with the
# mode and kind given, the service's port put in after them; waits until it holds its connections.
room_start_load() {
  local mode=$1 kind=$2
  shift 2
  exec 4> >("$build/tests/bin/manager_load_client" "$mode" "$kind" "$port" "$@" \
    >"$work/load" 2>&1)
  for _ in $(seq 300); do grep -q held "$work/load" && break; sleep 0.2; done
  cat "$work/load"
  sleep 3
}

# room_listen_counters: the system's counts of connects dropped at a full listen queue and of
# syncookies, for this network namespace (every listening socket in it counts).
room_listen_counters() {
  awk 'NR == 1 { for (i = 1; i <= NF; i++) name[i] = $i }
       NR == 2 { for (i = 2; i <= NF; i++)
                   if (name[i] ~ /^(ListenOverflows|ListenDrops|SyncookiesSent|SyncookiesFailed)$/)
                     printf "%s %s ", name[i], $i; print "" }' /proc/net/netstat
}

# room_sample_queue: until $work/sampled exists, the longest accept queue of the service's
# listening socket (for a listening socket /proc/net/tcp shows its length as rx_queue), sampled
# every 10 ms, written to $work/queue.
room_sample_queue() {
  python3 - "$port" "$work" <<'SAMPLE' &
import os, sys, time
port, work = "%04X" % int(sys.argv[1]), sys.argv[2]
longest = 0
while not os.path.exists(work + "/sampled"):
    with open("/proc/net/tcp") as table:
        for line in table:
            fields = line.split()
            if fields[1].endswith(":" + port) and fields[3] == "0A":
                longest = max(longest, int(fields[4].split(":")[1], 16))
    time.sleep(0.01)
with open(work + "/queue", "w") as out:
    out.write(str(longest))
SAMPLE
}

# room_good_clients <shapes> <seconds>
room_good_clients() {
  local protocol before after
  protocol=$(echo "$service" | tr '[:upper:]' '[:lower:]')
  before=$(awk '{print $14 + $15}' "/proc/$server/stat")
  echo "listen counters before: $(room_listen_counters)"
  room_sample_queue
  python3 "$here/good_clients.py" "$port" "$protocol" "$2" "$1"
  touch "$work/sampled"
  room_wait_for_file "$work/queue"
  echo "listen counters after:  $(room_listen_counters)"
  echo "longest accept queue while the clients ran: $(cat "$work/queue")" \
    "of $(cat /proc/sys/net/core/somaxconn)"
  after=$(awk '{print $14 + $15}' "/proc/$server/stat")
  echo "service processor time while the clients ran: $(((after - before) / $(getconf CLK_TCK))) s"
}

# room_wait_for_file <file>: waits (at most 10 s) until the file exists.
room_wait_for_file() {
  for _ in $(seq 100); do [ -e "$1" ] && return; sleep 0.1; done
}

# room_wait_for <file> <text>: waits (at most a minute) until the file holds the text.
room_wait_for() {
  for _ in $(seq 600); do grep -q "$2" "$1" && return; sleep 0.1; done
}

# room_stop: ends the load client, then the service (which prints its peak memory); each may take
# seconds to close thousands of connections.
room_stop() {
  exec 4>&-
  room_wait_for "$work/load" "still open"
  cat "$work/load"
  exec 3>&-
  room_wait_for "$work/serve" "peak resident"
  cat "$work/serve"
}
