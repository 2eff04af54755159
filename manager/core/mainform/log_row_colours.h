// The colours of a row of the main form's log list, chosen by its kind column: the error kind
// (SDKM049's text) red on yellow, the notice kind (SDKM166's) blue on yellow, any other black on
// white. Colours are 0xRRGGBB.
#pragma once

#include <cstdint>
#include <string>

struct LogRowColours {
  uint32_t background = 0xFFFFFF;
  uint32_t text = 0x000000;
};

LogRowColours LogRowColoursOf(const std::string& kind);
