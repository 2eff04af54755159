#include "comm/codec/host_pkg_writer.h"

#include <cassert>

#include "comm/codec/wire_numbers.h"

namespace qvcom {
namespace {

constexpr int kFirstChunk = 5120;
constexpr int kChunkStep = 3072;

}  // namespace

CHostPkgWriter::CHostPkgWriter(HostTextConverter* converter)
    : converter_(converter), buffer_(kFirstChunk, kChunkStep) {}

void CHostPkgWriter::Append(std::string_view bytes) {
  assert(!finished_ && "a finished packet takes no further value");
  sum_ = ByteSum(bytes, sum_);
  buffer_.Append(std::string(bytes));
}

void CHostPkgWriter::PutInt16(int value) {
  std::string bytes;
  AppendBigEndian(bytes, static_cast<uint16_t>(value), 2);
  Append(bytes);
}

void CHostPkgWriter::PutInt32(int value) {
  std::string bytes;
  AppendBigEndian(bytes, static_cast<uint32_t>(value), 4);
  Append(bytes);
}

void CHostPkgWriter::PutInt64(int64_t value) {
  std::string bytes;
  AppendBigEndian(bytes, static_cast<uint64_t>(value), 8);
  Append(bytes);
}

void CHostPkgWriter::PutBytes(const char* data, size_t length) {
  if (length > 0) Append(std::string_view(data, length));
}

void CHostPkgWriter::PutString(const std::string& text, bool convert) {
  const std::string converted =
      convert && converter_ != nullptr ? converter_->Convert(text, kTowardsHost) : text;
  PutInt32(static_cast<int>(static_cast<uint32_t>(converted.size())));
  PutBytes(converted);
}

std::string CHostPkgWriter::Finish() {
  if (!finished_) {
    std::string trailer;
    AppendBigEndian(trailer, sum_, 4);
    buffer_.Append(trailer);
    packet_ = buffer_.ToString();
    buffer_.Clear();
    finished_ = true;
  }
  return packet_;
}

}  // namespace qvcom
