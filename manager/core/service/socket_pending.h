// The bytes that wait in a connected socket's receive queue, not read yet.
#pragma once

#include <cstddef>

// 0 when none wait or the socket cannot tell.
size_t PendingBytes(int socket);
