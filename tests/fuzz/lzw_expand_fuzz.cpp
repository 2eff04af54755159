// Fuzz target of the LZW expander: any bytes are a compressed stream. Whatever the expander
// makes of them must compress and expand back to itself, and the bytes themselves, taken as
// plain data, must survive a round trip too.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "comm/codec/host_limits.h"
#include "comm/compression/lzw_codec.h"

namespace {

std::string RoundTrip(const std::string& plain) {
  const std::string stream = qvcom::CLzwCodec(qvcom::CLzwCodec::kCompress, plain).Compress();
  return qvcom::CLzwCodec(qvcom::CLzwCodec::kExpand, stream).Expand();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::string expanded = qvcom::CLzwCodec(qvcom::CLzwCodec::kExpand, input).Expand();
  if (expanded.size() > qvcom::kMaxHostLength) std::abort();
  if (!expanded.empty() && expanded.size() < (1u << 20) && RoundTrip(expanded) != expanded) {
    std::abort();
  }
  if (RoundTrip(input) != input) std::abort();
  return 0;
}
