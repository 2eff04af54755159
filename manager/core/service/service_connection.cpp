#include "manager/core/service/service_connection.h"

#include "manager/core/service/socket_address.h"

ServiceConnection::ServiceConnection(GatheringBudget& budget, int socket)
    : share_(budget, PeerAddress(socket), this, socket) {}
