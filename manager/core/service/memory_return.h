// Gives the memory that large requests and waves of connections took back to the system once
// they are served or gone. Left to itself the allocator raises its threshold for mapping blocks
// apart after the first large block is freed, and keeps later large blocks in its per-thread
// arenas, whose free tops it never returns: several large requests at once would leave their
// bodies' memory resident for good. So blocks from kLargeRequestBytes on are mapped apart, and
// unmapped when freed, and what is left free in the arenas after a large request, or after many
// connections have ended, is trimmed. The threads keep the allocator's own arenas (up to eight a
// core): the bytes of partial requests, which once spread free memory over them, are mapped apart
// (gathered_bytes.h), and fewer arenas made the threads of eight users wait on each other (the
// benchmarks' aim of eight users' requests a second against one's, docs/developing.md).
// Where a sanitizer owns the heap (framework/types/sanitized_heap.h) there is nothing of the C
// library's allocator to tune or trim, and these do nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>

// Requests from this many bytes on are followed by a trim, and blocks from this size on are
// mapped apart.
inline constexpr size_t kLargeRequestBytes = 1 << 20;

// Each arena of the allocator's beyond the first reserves this much of the address space.
inline constexpr uint64_t kArenaAddressBytes = 64 << 20;

// The allocator's own most arenas: eight a core.
inline constexpr uint64_t kArenasPerCore = 8;

// The most arenas the allocator may keep in a process on `cores` cores that may map
// `address_limit` bytes (UINT64_MAX: no limit): 0, leaving the allocator's own number, where a
// quarter of the limit holds that many; else as many as it holds (one at least), so that the
// arenas created for the service's many threads (up to eight a core, 4 GB of addresses on eight
// cores) leave the requests, the reserved ranges (reserved_pages.h) and the threads' stacks their
// share.
int ArenasWithin(uint64_t address_limit, uint64_t cores);

// Fixes the allocator's threshold for mapping blocks apart at kLargeRequestBytes, and its arenas
// within the process's address-space limit (ArenasWithin; process-wide, once; later calls do
// nothing). Called when a service starts.
void TuneAllocator();

// Trims the allocator's free memory when the request took kLargeRequestBytes or more; call it
// once the request's buffers are freed.
void ReturnMemoryAfterRequest(size_t request_bytes);

// Trims the allocator's free memory now (gathering_budget.h trims so under a long wave).
void ReturnFreedMemory();

// ConnectionWave: the connections of a service as they come and go. Thousands of connections at
// once (many clients, or a flood of handshakes) leave their small blocks spread over the arenas;
// once their number has fallen to half of its peak since the last trim, by kWaveConnections or
// more, the wave has ended and the freed memory is trimmed, on the thread whose connection left.
//
// Threads: any.
class ConnectionWave {
 public:
  static constexpr size_t kWaveConnections = 128;

  void Joined();
  // Call once the connection's memory is freed.
  void Left();

 private:
  std::mutex lock_;
  size_t count_ = 0;
  size_t peak_ = 0;  // since the last trim
};
