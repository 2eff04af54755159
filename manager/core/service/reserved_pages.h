// Address ranges reserved for gathered requests (gathered_bytes.h), kept for the next request
// once one is let go. A range's pages are given back to the system as soon as its request lets
// go of them, but the range itself stays mapped: unmapping and mapping change the process's
// mappings, which waits for every other thread's page faults and mapping changes, and a wave of
// partial requests lets go of thousands a second, many where a lock of the service is held (an
// eviction the gathering budget decides under its own); giving pages back only waits for the
// faults on the same pages.
#pragma once

#include <cstddef>

// A range of `length` bytes, readable and writable, its pages not yet resident: one given back
// before, or newly mapped, not counted as memory in use; nullptr when the system maps none, or
// counts every mapping in full (the caller then maps only what it needs).
void* TakeReservedPages(size_t length);

// Gives back the range at `pages` of `length` bytes (as taken) whose first `touched` bytes were
// written: those pages go back to the system now, the range is kept for the next request (or
// unmapped when enough are kept).
void GiveBackReservedPages(void* pages, size_t length, size_t touched);
