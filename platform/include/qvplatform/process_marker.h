// Named process markers: the stand-in for the named objects by which processes of the system see
// each other (the single-instance name "com.quayview.QVSdkManager", the block "QuayView
// MutexRunning" that marks a running product and holds a short text).
//
// A marker is a file in the user's temporary folder (UserTempFolder, qvplatform/paths.h) held with
// an exclusive flock for as long as its owner lives; the lock goes with the process, so a crashed
// owner never leaves a marker held. A marker's text is the file's content, readable by other
// processes while the marker is held. Names are case-sensitive, like the Windows names they stand
// for, and map to a file name by ProcessMarkerFileName, so no name reaches outside the folder.
// Marker files bypass ResolvePath on purpose: a case-insensitive match would join two markers.
//
// Threads: a ProcessMarker object is used by one thread at a time; the free functions are
// thread-safe.
#pragma once

#include <string>
#include <string_view>

#include "qvplatform/api.h"

namespace platform {

enum class MarkerAcquire {
  kAcquired,
  kHeldElsewhere,  // another process (or another marker object of this one) holds the name
  kFailed,         // the temporary folder or the marker file could not be used; see the error
};

class QVP_API ProcessMarker {
 public:
  ProcessMarker() = default;
  ~ProcessMarker();  // releases the marker
  ProcessMarker(const ProcessMarker&) = delete;
  ProcessMarker& operator=(const ProcessMarker&) = delete;
  ProcessMarker(ProcessMarker&& other) noexcept;
  ProcessMarker& operator=(ProcessMarker&& other) noexcept;

  // Tries once, without blocking, to take the marker `name`, releasing any marker this object
  // held. Its text starts empty. `error` (optional) receives the reason for kHeldElsewhere and
  // kFailed.
  MarkerAcquire Acquire(std::string_view name, std::string* error = nullptr);

  bool held() const { return fd_ >= 0; }
  const std::string& name() const { return name_; }

  // Replaces the marker's text; false (with `error`) when not held or the write fails.
  bool SetText(std::string_view text, std::string* error = nullptr);
  // The marker's current text; empty when not held.
  std::string Text() const;

  // Empties the text and lets the name go. Nothing happens when not held.
  void Release();

 private:
  int fd_ = -1;
  std::string name_;
};

// The file name of a marker: bytes other than ASCII letters, digits, "-", "_" and "." are written
// as "%XX" (as is a leading "."), then ".marker" follows: "QuayView MutexRunning" ->
// "QuayView%20MutexRunning.marker", "../x" -> "%2E.%2Fx.marker". Empty for an empty name.
QVP_API std::string ProcessMarkerFileName(std::string_view name);

// Whether some process holds the marker `name` now.
QVP_API bool IsProcessMarkerHeld(std::string_view name);

// The text of the marker `name` held by some process; false (with `error`) when nobody holds it
// or it cannot be read.
QVP_API bool ReadProcessMarkerText(std::string_view name, std::string* text,
                                   std::string* error = nullptr);

}  // namespace platform
