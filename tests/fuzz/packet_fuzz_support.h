// Shared by the packet fuzz targets: the system they run on and the request they read.
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/config/qv_ini_plus.h"
#include "framework/packets/request_packet_reader.h"
#include "qvplatform/code_page.h"
#include "framework/types/qv_string.h"

// The lowest bit of the first byte chooses a simplified or a traditional Chinese system, so that
// both sets of conversions run.
inline void UseSystemChosenByInput(const uint8_t* data, size_t size) {
  platform::TextSettings settings;
  if (size > 0 && (data[0] & 1) != 0) {
    settings.ansi_code_page = 950;
    settings.system_language_id = platform::kLangIdChineseTraditional;
  }
  platform::SetTextSettingsOverride(settings);
}

// ParseRequestXml of all the bytes.
inline bool ReadRequest(const uint8_t* data, size_t size, QVIniPlus& packet, int& encoding,
                        QVString& error) {
  return ParseRequestXml(QVString(reinterpret_cast<const char*>(data), size), packet, encoding,
                         error);
}
