// Address ranges reserved for gathered requests (gathered_bytes.h), kept for the next request
// once one is let go. A range's pages are given back to the system as soon as its request lets
// go of them, but the range itself stays mapped while requests hold ranges: unmapping and
// mapping change the process's mappings, which waits for every other thread's page faults and
// mapping changes, and a wave of partial requests lets go of thousands a second, many where a
// lock of the service is held (an eviction the gathering budget decides under its own); giving
// pages back only waits for the faults on the same pages.
//
// The ranges are address space, not memory in use, but a process may map only so much
// (RLIMIT_AS, which `ulimit -v`, `prlimit --as` and limits.conf set), and its threads' stacks,
// its allocator's arenas and every request it serves need their share too. So the ranges mapped
// at once, held and kept, stay within the allowance (ReservedAddressAllowance): a quarter of the
// process's limit, and at most kMostReservedRanges ranges without one. Past it no range is had and
// the caller maps only what it needs. The ranges kept are at most as many as are held (and
// kFewestKeptRanges besides): a wave's ranges are kept for its next requests while it goes on,
// and once it has ended and its requests are let go, the ranges beyond the few are unmapped, so
// that the process's virtual size between waves is its own and at most kFewestKeptRanges ranges.
#pragma once

#include <cstddef>
#include <cstdint>

// The most ranges mapped at once where the process's address space has no limit: as many
// partial requests of 64 KB, the smallest held in a range, as the default gathering budget holds.
inline constexpr size_t kMostReservedRanges = 4096;
// The ranges kept with no request holding any, for the next requests.
inline constexpr size_t kFewestKeptRanges = 16;
// Of the address space the process may map, the reserved ranges take at most 1 part in this many.
inline constexpr uint64_t kReservedAddressShare = 4;

// What the process may map (RLIMIT_AS, read now: it may be lowered while the process runs);
// UINT64_MAX without a limit.
uint64_t AddressSpaceLimit();

// The bytes of addresses that ranges of `length` may take at once, held and kept, in a process
// that may map `address_limit` bytes (UINT64_MAX: no limit).
uint64_t ReservedAddressAllowance(uint64_t address_limit, size_t length);

// A range of `length` bytes, readable and writable, its pages not yet resident: one given back
// before, or newly mapped, not counted as memory in use; nullptr when the allowance has no room
// for another, the system maps none, or it counts every mapping in full (the caller then maps
// only what it needs).
void* TakeReservedPages(size_t length);

// Gives back the range at `pages` of `length` bytes (as taken) whose first `touched` bytes were
// written: those pages go back to the system now, the range is kept for the next request (or
// unmapped, with one more kept, when more are kept than held).
void GiveBackReservedPages(void* pages, size_t length, size_t touched);

// A range of `length` bytes (as taken) has been remapped to another length by its holder, which
// unmaps it when done: it no longer counts among the reserved ranges.
void ForgetReservedPages(size_t length);

// The bytes of addresses the reserved ranges take now, held and kept.
uint64_t ReservedAddressBytes();
