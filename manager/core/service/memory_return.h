// Gives the memory that large requests and waves of connections took back to the system once
// they are served or gone. Left to itself the allocator raises its threshold for mapping blocks
// apart after the first large block is freed, and keeps later large blocks in its per-thread
// arenas, whose free tops it never returns: several large requests at once would leave their
// bodies' memory resident for good. So blocks from kLargeRequestBytes on are mapped apart, and
// unmapped when freed, and what is left free in the arenas after a large request, or after many
// connections have ended, is trimmed. And the threads share kAllocatorArenas arenas, a middle way
// between speed and memory measured side by side (docs/request_service_room.md, The allocator).
// Where a sanitizer owns the heap (framework/types/sanitized_heap.h) there is nothing of the C
// library's allocator to tune or trim, and these do nothing.
#pragma once

#include <cstddef>
#include <mutex>

// Requests from this many bytes on are followed by a trim, and blocks from this size on are
// mapped apart.
inline constexpr size_t kLargeRequestBytes = 1 << 20;

// The most arenas the threads share. Capped at eight, the threads of eight users' requests (their
// sessions' and workers', and in the benchmark their clients') waited on each other for memory, a
// fifth fewer requests a second going through; left to the allocator (up to eight a core), the
// free memory that partial requests growing on dozens of workers leave in as many arenas took the
// SOCKET service past its bound under a wave of 900 KB partial requests (431 and 461 MB), with
// 70 % more processor time for trims among 64 arenas. Sixteen gave eight users most of their speed
// back (a seventh more than eight arenas) and that wave 394 and 408 MB.
inline constexpr int kAllocatorArenas = 16;

// Fixes the allocator's threshold for mapping blocks apart at kLargeRequestBytes and its arenas
// at kAllocatorArenas (process-wide, once; later calls do nothing; arenas made before stay, and
// threads beyond them share these). Called when a service starts.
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
