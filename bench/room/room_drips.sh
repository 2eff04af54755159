#!/bin/bash
# The waiting room against drips, measured from outside (docs/request_service_room.md,
# "Promises"): the HTTP, HTTPS or SOCKET service alone (room_serve, default limits) and the load
# client's drip mode from as many loopback addresses as connections (127.0.3.232 on), then the
# good clients of good_clients.py from 127.0.0.3 for a number of seconds. Prints the load client's
# and the good clients' counts, the service's processor time while the clients ran, and its peak
# memory.
#
#   bench/room/room_drips.sh <build> <HTTP|HTTPS|SOCKET> <allowed address|-> <http|tls|socket>
#                            <period ms> <connections> <shape>[,<shape>...] <seconds>
#
# e.g. bench/room/room_drips.sh build/rel HTTPS 127.0.0.3 tls 400 10300 tls12:0.4,small 15
#      bench/room/room_drips.sh build/rel SOCKET - socket 100 10300 small,two:0.2,upload:8192 15
# (build the targets room_serve and manager_load_client first; HTTPS makes a throwaway key).
set -euo pipefail
build=$1 service=$2 allowed=$3 kind=$4 period=$5 connections=$6 shapes=$7 seconds=$8
source "$(dirname "$0")/room_common.sh"
room_start_service
room_start_load drip "$kind" "$connections" 1000 "$connections" "$period"
room_good_clients "$shapes" "$seconds"
room_stop
