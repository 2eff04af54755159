// The text settings of a fuzz run: the lowest bit of the first input byte chooses a simplified
// (code page 936) or a traditional (950) Chinese system, so that both sets of conversions run.
// The settings override the registry's, which the targets never read.
#pragma once

#include <cstddef>
#include <cstdint>

#include "qvplatform/code_page.h"

inline void ChooseTextSettings(const uint8_t* data, size_t size) {
  platform::TextSettings settings;
  if (size > 0 && (data[0] & 1) != 0) {
    settings.ansi_code_page = 950;
    settings.system_language_id = platform::kLangIdChineseTraditional;
  }
  platform::SetTextSettingsOverride(settings);
}
