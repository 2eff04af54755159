// The salts and nonces of the encrypted streams: random bytes that every file carries in the
// clear, so they are not secret, but that must never repeat under one key.
//
// Each thread draws them from the library's generator a block at a time, so that sealing a stream
// costs no call of the generator (each call makes a system call). A fork empties every block: the
// child draws fresh bytes instead of handing out the ones its parent hands out too.
#pragma once

#include <cstddef>
#include <span>

namespace qvcrypt {

// Fills out with random bytes.
void FillStreamRandom(std::span<char> out);

}  // namespace qvcrypt
