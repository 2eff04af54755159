// The bytes of a request gathered while it arrives, held in a string whose capacity the
// connection's share of the gathering budget counts: what the connection holds, not only what
// came. A string left to grow by itself doubles, so that the bytes a budget counted could hold
// twice as much memory (a 24 KB request in a 32 KB block, one a little over 64 KB in a 128 KB
// block); here it grows to exactly what its bytes need up to kExactlyGatheredBytes (most
// requests, and the partial requests that many clients may hold, so that what fits the budget
// byte for byte still fits it), and by a quarter at a time beyond, so that an upload is copied a
// few times over its size rather than once a read.
#pragma once

#include <cstddef>
#include <string>

#include "manager/core/service/gathering_budget.h"

// Up to this many bytes a gathered request's capacity is what its bytes need (from here on the
// allocator maps blocks apart, memory_return.h).
inline constexpr size_t kExactlyGatheredBytes = 1 << 20;

// The capacity that a gathered string of `size` bytes grows to when it is to hold `needed`.
size_t GatheredCapacity(size_t size, size_t needed);

// Appends `count` bytes to `gathered`; when its capacity must grow, `share` takes the growth
// first, and when it refuses, nothing is appended and false returned.
bool AppendCounted(std::string& gathered, const char* bytes, size_t count,
                   GatheringBudget::Share& share);
