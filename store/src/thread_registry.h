// The thread registries of the store: which threads are registered, and which thread owns which
// container. A registered thread finds its container through the library's own thread-local
// storage, so a thread that never registered is recognised even when it carries the id of an
// ended thread.
//
// Threads: all functions are thread-safe. Containers are owned here and released only when the
// library is unloaded.
#pragma once

#include <cstdint>

#include "data_container.h"

namespace gdm_store {

// The calling thread's id as gettid() gives it.
uint32_t CallingThreadId() noexcept;

// Whether the calling thread is registered (with a container of its own or attached).
bool IsCallingThreadRegistered() noexcept;

// The calling thread's container. On a thread that is not registered it writes
// "GDMD001 DataContainer not init.gdm thread <id>" to standard error and raises TException
// "GDMD001 DataContainer of main thread not found.".
DataContainer& ContainerOfCallingThread();

// Ordinal 1: registers the calling thread with a new container of its own; nothing when it is
// registered already. Raises TException "GDMD004 TlsAlloc failed." when memory runs out.
void RegisterCallingThread();

// Ordinal 4: the calling thread uses the container that mainThreadId owns from now on. Raises
// TException "GDMD002 DataContainer of main thread not found." when mainThreadId never
// registered, "GDMD002 DataContainer of main thread is NULL." when it owns no container.
void AttachCallingThread(uint32_t mainThreadId);

// Writes "GDM ERROR: " + text and a line end to standard error in one write.
void ReportToStandardError(const std::string& text) noexcept;

}  // namespace gdm_store
