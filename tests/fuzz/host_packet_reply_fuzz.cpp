// Fuzz target of the host packet reader: any bytes are a reply. The reader checks the trailer,
// reads the return code and the message (with the expired-session rewrite), then reads typed
// fields in an order the bytes themselves choose, until a read passes the readable end. Only
// TIoException may leave a read, and no read may reach the trailer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "comm/codec/host_pkg_reader.h"
#include "comm/codec/io_exception.h"

namespace {

class UpperCaseConverter : public qvcom::HostTextConverter {
 public:
  std::string Convert(const std::string& text, int) override {
    std::string out = text;
    for (char& ch : out) {
      if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    }
    return out;
  }
};

void ReadFields(qvcom::CHostPkgReader& reader, size_t size) {
  const size_t readable = size > 4 ? size - 4 : 0;
  for (;;) {
    const int16_t selector = reader.GetInt16();
    switch (static_cast<uint16_t>(selector) % 6) {
      case 0:
        reader.GetInt32();
        break;
      case 1:
        reader.GetInt64();
        break;
      case 2:
        reader.GetString((selector & 0x100) != 0);
        break;
      case 3: {
        char bytes[64];
        reader.GetBytes(bytes, static_cast<uint16_t>(selector) % sizeof bytes);
        break;
      }
      case 4:
        reader.GetUpTo(static_cast<uint16_t>(selector) % 300);
        break;
      default:
        if (reader.GetRest().size() > readable) std::abort();
        break;
    }
    if (reader.Position() > readable) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string reply(reinterpret_cast<const char*>(data), size);
  const std::map<std::string, std::string> session{{"CIP", "10.0.0.1"}, {"SNO", "S01"}};
  UpperCaseConverter converter;
  qvcom::CHostPkgReader reader(reply, qvcom::HostPkgContext{&converter, &session});
  reader.Check();
  try {
    reader.GetReturnCode();
    reader.GetErrorText();
    ReadFields(reader, size);
  } catch (const qvcom::TIoException&) {
    // The reply ran out: the reader reports it and is not used further.
  }
  return 0;
}
