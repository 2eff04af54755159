#!/bin/bash
# The service's peak resident memory under waves of partial requests, measured from outside
# (docs/request_service_room.md, "Memory and gathering"): the HTTP, HTTPS or SOCKET service alone
# (room_serve, default limits) and the load client's hold mode, every connection a request (over
# TLS on HTTPS, a frame on SOCKET) one byte short of a body of the size given, from loopback
# addresses 127.0.3.232 on, each opened again at once when the service ends it; beside them the
# good clients of good_clients.py from 127.0.0.3 for a number of seconds. Prints the load
# client's and the good clients' counts, the service's processor time while the clients ran, and
# its peak resident memory (VmHWM, until it has stopped).
#
#   bench/room/room_holders.sh <build> <HTTP|HTTPS|SOCKET> <allowed address|-> <http|tls|socket>
#                              <connections> <addresses> <body bytes> <shape>[,<shape>...]
#                              <seconds>
#
# e.g. bench/room/room_holders.sh build/rel SOCKET - socket 9000 300 921600 small 30
# With the service lagging (room_common.sh): ROOM_LAG=6,7 taskset -c 2-4 bench/room/room_holders.sh ...
# With ROOM_WAY=whole:<ms> the crowd sends whole requests of <body bytes> in all instead, each
# written <ms> after its connect, and opens a new connection once answered (the load client's
# whole way).
set -euo pipefail
build=$1 service=$2 allowed=$3 kind=$4 connections=$5 addresses=$6 body=$7 shapes=$8
seconds=$9
source "$(dirname "$0")/room_common.sh"
room_start_service
room_start_load hold "$kind" "$connections" 0 1000 "$addresses" "$body" "${ROOM_WAY:-reopen}"
room_good_clients "$shapes" "$seconds"
room_stop
