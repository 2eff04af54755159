#!/bin/bash
# The waiting room against drips, measured from outside (README, "What a full waiting room
# promises"): the HTTP or HTTPS service alone (room_serve, default limits) and the load client's
# drip mode from as many loopback addresses as connections (127.0.3.232 on), then the good clients
# of good_clients.py from 127.0.0.3 for a number of seconds. Prints the load client's and the
# good clients' counts, the service's processor time while the clients ran, and its peak memory.
#
#   bench/room/room_drips.sh <build> <HTTP|HTTPS> <allowed address|-> <http|tls> <period ms>
#                            <connections> <shape>[,<shape>...] <seconds>
#
# e.g. bench/room/room_drips.sh build/rel HTTPS 127.0.0.3 tls 400 10300 tls12:0.4,small 15
# (build the targets room_serve and manager_load_client first; HTTPS makes a throwaway key).
set -euo pipefail
build=$1 service=$2 allowed=$3 kind=$4 period=$5 connections=$6 shapes=$7 seconds=$8
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tls_files=()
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
server=$(pgrep -n room_serve)
exec 4> >("$build/tests/bin/manager_load_client" drip "$kind" "$port" "$connections" 1000 \
  "$connections" "$period" >"$work/drip" 2>&1)
for _ in $(seq 300); do grep -q held "$work/drip" && break; sleep 0.2; done
cat "$work/drip"
sleep 3
before=$(awk '{print $14 + $15}' "/proc/$server/stat")
python3 "$here/good_clients.py" "$port" "$([ "$service" = HTTPS ] && echo https || echo http)" \
  "$seconds" "$shapes"
after=$(awk '{print $14 + $15}' "/proc/$server/stat")
echo "service processor time while the clients ran: $(((after - before) / $(getconf CLK_TCK))) s"
exec 4>&-
sleep 1.5
cat "$work/drip"
exec 3>&-
sleep 1
cat "$work/serve"
