// Gathered requests under a limit of the process's address space (RLIMIT_AS, as `ulimit -v` or
// limits.conf sets it), each case in a child process of its own with its limit set. Requests
// above 64 KB held at once, far more than the reserved ranges of the largest request would fit,
// are all held (the ranges stay within their share of the limit, the rest mapped at their size),
// and the largest requests grow and are handed on; once let go, the virtual size comes back to a
// few kept ranges above where it was. Where nothing more can be mapped at all, a request's growth
// is refused (its request answered as one with no room) and nothing is thrown.
//
// A sanitizer's shadow memory is address space too (terabytes of it), so a limit cannot be set
// under one: these run in the build without sanitizers (tools/run_tests.sh's allocator build).
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "bombs/peak_memory.h"
#include "manager/core/service/gathered_bytes.h"
#include "manager/core/service/gathering_budget.h"
#include "manager/core/service/reserved_pages.h"

namespace {

constexpr size_t kPieceBytes = 16 * 1024;  // what the service reads at a time
constexpr uint64_t kMegabyte = 1 << 20;

// Ends the child process: 0 when `fault` is empty, else 1 with the fault told.
[[noreturn]] void EndChild(const std::string& fault) {
  if (!fault.empty()) std::fprintf(stderr, "%s\n", fault.c_str());
  std::_Exit(fault.empty() ? 0 : 1);
}

// Limits the process's address space to `extra` bytes above what it maps now.
std::string LimitAddressSpace(uint64_t extra) {
  const uint64_t mapped = bombs::VirtualBytes();
  if (mapped == 0) return "the virtual size cannot be read";
  const rlimit limit{mapped + extra, mapped + extra};
  if (setrlimit(RLIMIT_AS, &limit) != 0) return "the address-space limit cannot be set";
  return {};
}

char PatternOf(size_t request) { return static_cast<char>('a' + request % 26); }

// Whether the gathering holds exactly `size` bytes of the request's pattern.
bool HoldsItsBytes(const GatheredBytes& gathered, size_t request, size_t size) {
  return gathered.size() == size &&
         gathered.view().find_first_not_of(PatternOf(request)) == std::string_view::npos;
}

// 400 requests of 100 KB held at once: 4.4 GB of reserved ranges, in a process allowed 1 GB more
// than it maps. Two then grow to the largest request and are taken whole.
std::string HoldManyAboveSixtyFourKilobytes() {
  constexpr size_t kRequests = 400;
  constexpr size_t kRequestBytes = 100 * 1024;
  std::vector<GatheredBytes> held(kRequests);
  const std::string largest_piece(kPieceBytes, PatternOf(0));
  const uint64_t before = bombs::VirtualBytes();
  if (std::string fault = LimitAddressSpace(1024 * kMegabyte); !fault.empty()) return fault;
  rlimit limit{};
  getrlimit(RLIMIT_AS, &limit);
  const uint64_t allowance = ReservedAddressAllowance(limit.rlim_cur, kReservedGatheredBytes);
  std::vector<std::string> pieces;
  for (size_t request = 0; request < 26; ++request) {
    pieces.emplace_back(kPieceBytes, PatternOf(request));
  }
  uint64_t most_reserved = 0;
  for (size_t size = 0; size < kRequestBytes; size += kPieceBytes) {
    for (size_t request = 0; request < kRequests; ++request) {
      const std::string& piece = pieces[request % 26];
      if (!held[request].Append(piece.data(), std::min(kPieceBytes, kRequestBytes - size))) {
        return "request " + std::to_string(request) + " not held at " + std::to_string(size);
      }
    }
    most_reserved = std::max(most_reserved, ReservedAddressBytes());
  }
  for (size_t request = 0; request < kRequests; ++request) {
    if (!HoldsItsBytes(held[request], request, kRequestBytes)) {
      return "request " + std::to_string(request) + " lost bytes";
    }
  }
  if (most_reserved > allowance) {
    return "reserved ranges took " + std::to_string(most_reserved >> 20) + " MB, allowed " +
           std::to_string(allowance >> 20) + " MB";
  }
  // The first in a range, the last in a mapping of its own (the ranges' share long taken): both
  // grow to the largest request and are handed on whole.
  for (const size_t request : {size_t{0}, kRequests - 2}) {
    GatheredBytes& largest = held[request];
    const std::string& piece = pieces[request % 26];
    while (largest.size() < kLargestRequestBytes) {
      if (!largest.Append(piece.data(), piece.size())) return "the largest request not held";
    }
    const size_t size = largest.size();
    const std::string taken = largest.Take();
    if (taken.size() != size || taken.find_first_not_of(PatternOf(request)) != std::string::npos) {
      return "the largest request not handed on whole";
    }
  }
  held.clear();
  const uint64_t after = bombs::VirtualBytes();
  const uint64_t kept = kFewestKeptRanges * kReservedGatheredBytes;
  if (after > before + kept + 64 * kMegabyte) {
    return "virtual size " + std::to_string(before >> 20) + " MB before, " +
           std::to_string(after >> 20) + " MB once let go";
  }
  return {};
}

// Requests growing past 64 KB in a process allowed 8 MB more than it maps: those that find no
// room are refused, their growth given back, and none throws.
std::string GrowWhereNothingMoreCanBeMapped() {
  constexpr size_t kRequests = 100;
  constexpr size_t kRequestBytes = 200 * 1024;
  GatheringBudget budget(256 * kMegabyte);
  std::vector<std::unique_ptr<GatheringBudget::Share>> shares;
  std::vector<GatheredBytes> held(kRequests);
  std::vector<bool> refused(kRequests, false);
  for (size_t request = 0; request < kRequests; ++request) {
    shares.push_back(std::make_unique<GatheringBudget::Share>(
        budget, "10.0.0." + std::to_string(request), nullptr, static_cast<int>(request)));
  }
  std::vector<std::string> pieces;
  for (size_t request = 0; request < 26; ++request) {
    pieces.emplace_back(kPieceBytes, PatternOf(request));
  }
  if (std::string fault = LimitAddressSpace(8 * kMegabyte); !fault.empty()) return fault;
  size_t refusals = 0;
  try {
    for (size_t size = 0; size < kRequestBytes; size += kPieceBytes) {
      for (size_t request = 0; request < kRequests; ++request) {
        if (refused[request]) continue;
        const std::string& piece = pieces[request % 26];
        if (!held[request].AppendCounted(piece.data(), piece.size(), *shares[request])) {
          refused[request] = true;
          ++refusals;
        }
      }
    }
  } catch (const std::exception& e) {
    return std::string("thrown: ") + e.what();
  }
  if (refusals == 0) return "no request was refused: the limit was not reached";
  for (size_t request = 0; request < kRequests; ++request) {
    if (held[request].Counted() != shares[request]->Held()) {
      return "request " + std::to_string(request) + " holds other than its share counts";
    }
    if (held[request].view().find_first_not_of(PatternOf(request)) != std::string_view::npos) {
      return "request " + std::to_string(request) + " lost bytes";
    }
  }
  return {};
}

class AddressSpaceTest : public ::testing::Test {
 protected:
  // Each case re-runs this program for its child, not a copy of a process with threads.
  AddressSpaceTest() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(AddressSpaceTest, RequestsAboveSixtyFourKilobytesAreAllHeldUnderTheLimit) {
  EXPECT_EXIT(EndChild(HoldManyAboveSixtyFourKilobytes()), ::testing::ExitedWithCode(0), "");
}

TEST_F(AddressSpaceTest, ARequestThatCannotBeMappedIsRefusedNotThrown) {
  EXPECT_EXIT(EndChild(GrowWhereNothingMoreCanBeMapped()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
