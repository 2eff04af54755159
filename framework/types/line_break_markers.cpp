#include "framework/types/line_break_markers.h"

#include "framework/types/shared_constants.h"
#include "framework/types/str_util.h"

namespace {
// The bytes both markers end with: a value without them holds no marker.
constexpr char kMarkerTail[] = "sc/>";
}  // namespace

std::string EscapeLineBreaks(const std::string& value) {
  if (value.find('\n') == std::string::npos) return value;
  return StrUtil::Replace(StrUtil::Replace(value, "\r\n", g_CRMarker), "\n", g_LFMarker);
}

std::string RestoreLineBreaks(const std::string& value) {
  if (value.find(kMarkerTail) == std::string::npos) return value;
  return StrUtil::Replace(StrUtil::Replace(value, g_CRMarker, "\r\n"), g_LFMarker, "\n");
}
