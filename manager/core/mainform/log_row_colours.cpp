/*
 * Matches the kind against message texts looked up on each call, so any unmatched kind gets the
 * default colours.
 */
#include "manager/core/mainform/log_row_colours.h"

#include "manager/core/options/message_text.h"

LogRowColours LogRowColoursOf(const std::string& kind) {
  constexpr uint32_t kYellow = 0xFFFF00;
  if (kind == MessageText("SDKM049", true)) return {kYellow, 0xFF0000};
  if (kind == MessageText("SDKM166", true)) return {kYellow, 0x0000FF};
  return {};
}
