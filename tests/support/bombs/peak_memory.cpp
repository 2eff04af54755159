#include "bombs/peak_memory.h"

#include <malloc.h>

#include <fstream>
#include <string>

#include "framework/types/sanitized_heap.h"

#ifdef QV_SANITIZED_HEAP
#include <sanitizer/allocator_interface.h>
#endif

namespace bombs {
namespace {

uint64_t StatusKilobytes(const std::string& field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.compare(0, field.size(), field) == 0) {
      return std::stoull(line.substr(field.size())) * 1024;
    }
  }
  return 0;
}

}  // namespace

uint64_t PeakResidentBytes() { return StatusKilobytes("VmHWM:"); }

uint64_t ResidentBytes() { return StatusKilobytes("VmRSS:"); }

uint64_t VirtualBytes() { return StatusKilobytes("VmSize:"); }

uint64_t LiveHeapBytes() {
#ifdef QV_SANITIZED_HEAP
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
#endif
}

PeakGrowth::PeakGrowth() {
  // "5" resets the peak to the present resident size. Growth counts from the resident size, so
  // where the kernel does not take the reset an earlier, higher peak counts as growth: the
  // check errs towards failing, never towards passing.
  std::ofstream("/proc/self/clear_refs") << "5";
  start_ = ResidentBytes();
}

uint64_t PeakGrowth::Growth() const {
  const uint64_t peak = PeakResidentBytes();
  return peak > start_ ? peak - start_ : 0;
}

}  // namespace bombs
