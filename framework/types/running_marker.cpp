#include "framework/types/running_marker.h"

#include <mutex>
#include <string_view>
#include <vector>

#include "qvplatform/log.h"
#include "qvplatform/process_marker.h"

namespace {

// The markers this process created; they stay held until the process ends, as the block of the
// design stayed open.
struct HeldMarkers {
  std::mutex lock;
  std::vector<platform::ProcessMarker> markers;
};

HeldMarkers& Held() {
  static HeldMarkers held;
  return held;
}

// The text as the block holds it: up to its first NUL, at most the block's size less the NUL.
std::string_view BlockText(const std::string& text) {
  std::string_view view(text.c_str());
  if (view.size() > kRunningMarkerSize - 1) view = view.substr(0, kRunningMarkerSize - 1);
  return view;
}

}  // namespace

bool MutexRunning(platform::ProcessMarker* handle, const std::string& text, bool create,
                  const std::string& name) {
  if (!create) {
    if (handle != nullptr) handle->Release();
    return true;
  }
  platform::ProcessMarker marker;
  std::string error;
  switch (marker.Acquire(name, &error)) {
    case platform::MarkerAcquire::kAcquired:
      break;
    case platform::MarkerAcquire::kHeldElsewhere:
      return false;
    case platform::MarkerAcquire::kFailed:
      platform::LogError("MutexRunning: cannot make the marker \"" + name + "\": " + error);
      return false;
  }
  if (!marker.SetText(BlockText(text), &error)) {
    platform::LogError("MutexRunning: cannot write the marker \"" + name + "\": " + error);
    return false;  // the marker object lets the name go
  }
  HeldMarkers& held = Held();
  std::lock_guard<std::mutex> guard(held.lock);
  held.markers.push_back(std::move(marker));
  return true;
}
