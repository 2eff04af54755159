/*
 * Ties a connection to its client's budget share and starts its arrival meter at construction
 * time.
 */
#include "manager/core/service/service_connection.h"

#include "manager/core/service/socket_address.h"

ServiceConnection::ServiceConnection(GatheringBudget& budget, int socket, size_t least_rate)
    : share_(budget, PeerAddress(socket), this, socket),
      meter_(ArrivalMeter::Clock::now(), least_rate) {}
