// Shared by the packet fuzz targets: the system they run on and the request they read.
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/config/qv_ini_plus.h"
#include "fuzz_text_settings.h"
#include "framework/packets/request_packet_reader.h"
#include "framework/types/qv_string.h"

// The lowest bit of the first byte chooses a simplified or a traditional Chinese system.
inline void UseSystemChosenByInput(const uint8_t* data, size_t size) { ChooseTextSettings(data, size); }

// ParseRequestXml of all the bytes.
inline bool ReadRequest(const uint8_t* data, size_t size, QVIniPlus& packet, int& encoding,
                        QVString& error) {
  return ParseRequestXml(QVString(reinterpret_cast<const char*>(data), size), packet, encoding,
                         error);
}
