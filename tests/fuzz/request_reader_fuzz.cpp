// Fuzz target of the request packet reader: any bytes go through ParseRequestXml, and a packet it
// accepts goes through the response writer, whose output must be well-formed XML. The lowest bit
// of the first byte chooses a simplified or a traditional Chinese system, so that both sets of
// conversions run. Built by tools/run_fuzz.sh with clang's libFuzzer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <pugixml.hpp>

#include "framework/packets/packet_encoding.h"
#include "framework/packets/request_packet_reader.h"
#include "framework/packets/response_packet_writer.h"
#include "qvplatform/code_page.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::TextSettings settings;
  if (size > 0 && (data[0] & 1) != 0) {
    settings.ansi_code_page = 950;
    settings.system_language_id = platform::kLangIdChineseTraditional;
  }
  platform::SetTextSettingsOverride(settings);

  QVIniPlus packet;
  int encoding = -1;
  QVString error;
  if (!ParseRequestXml(QVString(reinterpret_cast<const char*>(data), size), packet, encoding,
                       error)) {
    if (error.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  const QVString response =
      PacketToXml(packet, encoding == kPacketEncodingBig5, encoding == kPacketEncodingUtf8);
  if (response.empty()) std::abort();  // an accepted request has INFO and a valid DATTYP
  pugi::xml_document document;
  if (!document.load_buffer(response.data(), response.size())) std::abort();
  return 0;
}
