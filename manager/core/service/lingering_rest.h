// What a connection does after an answer sent before its request was all read (a refusal, a
// time-out): closing a socket with unread bytes resets it, and the reset cuts the answer off (a
// client still sending fails in its write and never reads it). So the sending side is closed
// instead, and what the client still sends is read and dropped for a short while, without a
// worker, until the client ends.
#pragma once

#include <chrono>
#include <cstddef>

// How long, and how many bytes, a refused request's remaining bytes are read and dropped.
inline constexpr auto kLingerTime = std::chrono::milliseconds(1000);
inline constexpr size_t kLingerBytes = 16 * 1024 * 1024;

// Reads and drops what came on the socket, adding it to `dropped`; false once the client has
// ended (or failed, or sent kLingerBytes in all), true while it may send more.
bool DropArrivedBytes(int socket, size_t& dropped);
