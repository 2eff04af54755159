#include "types/line_break_markers.h"

#include "types/qv_string.h"

namespace {
// Plain arrays, so that the markers are usable during static initialisation of other units.
constexpr char kCRMarker[] = "<+Rx7Ytsc/>";
constexpr char kLFMarker[] = "<+Nx7Ytsc/>";
// The bytes both markers end with: a value without them holds no marker.
constexpr char kMarkerTail[] = "sc/>";
}  // namespace

std::string EscapeLineBreaks(const std::string& value) {
  if (value.find('\n') == std::string::npos) return value;
  return QVString::Replace(QVString::Replace(value, "\r\n", kCRMarker), "\n", kLFMarker);
}

std::string RestoreLineBreaks(const std::string& value) {
  if (value.find(kMarkerTail) == std::string::npos) return value;
  return QVString::Replace(QVString::Replace(value, kCRMarker, "\r\n"), kLFMarker, "\n");
}
