// The process's peak resident memory (VmHWM), for tests that feed a bound a bomb and check that
// the process never held what the bomb inflates to.
#pragma once

#include <cstdint>

namespace bombs {

// The peak resident memory in bytes so far; 0 when it cannot be read.
uint64_t PeakResidentBytes();
// The resident memory now (VmRSS), in bytes; 0 when it cannot be read.
uint64_t ResidentBytes();
// The process's virtual size now (VmSize): every address it has mapped, in bytes; 0 when it
// cannot be read.
uint64_t VirtualBytes();
// The bytes the process's allocations hold now, as its allocator counts them: the sanitizer's
// allocator in a sanitizer build (blocks in quarantine not counted), else the C library's (in
// use in every arena and mapped apart). Unlike the resident memory, it tells what the code keeps
// under a sanitizer too.
uint64_t LiveHeapBytes();

// The growth of the peak over a stretch of the test: the kernel's peak is reset to the resident
// memory at the start (so that what earlier steps held does not count), and Growth() is how far
// the peak rose above the resident memory of the start.
class PeakGrowth {
 public:
  PeakGrowth();
  uint64_t Growth() const;

 private:
  uint64_t start_;
};

}  // namespace bombs
