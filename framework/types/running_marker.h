// MutexRunning: the named marker by which a running product makes itself known to other
// processes ("QuayView MutexRunning", held by the installer for its whole run). It stands for a
// 128-byte named shared-memory block holding a zero-terminated text; on Linux the block is the
// platform's named process marker (qvplatform/process_marker.h), whose text is the file's content.
//
// Threads: thread-safe; the markers this process created are kept in one guarded list.
#pragma once

#include <string>

namespace platform {
class ProcessMarker;
}

// The single-instance name that a running QVSdkManager holds (a process marker): the installer
// looks at it, so that it never replaces the files of a manager that runs.
inline constexpr char kManagerInstanceName[] = "com.quayview.QVSdkManager";

// The size of the block the design gives the marker: its text holds at most 127 bytes and a NUL.
inline constexpr size_t kRunningMarkerSize = 128;

// create false: lets go of the marker handle the caller passes (null: nothing) and gives true.
// create true: takes the marker name for the rest of the process's life and writes text into it,
// cut at its first NUL and to at most 127 bytes, giving true; gives false when another process
// (or an earlier call of this process) holds the name, leaving its text unchanged, or when the
// marker cannot be made (the reason is logged).
bool MutexRunning(platform::ProcessMarker* handle, const std::string& text, bool create,
                  const std::string& name);
