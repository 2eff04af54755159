/*
 * Serialises values into a chunked buffer while adding each byte to a running sum, so the trailer
 * needs no second pass over the packet. AppendInteger and AppendText are the two paths by which
 * packet content enters, and both keep buffer and sum in step.
 */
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

void CHostPkgWriter::AppendInteger(uint64_t value, int width) {
  assert(!finished_ && "a finished packet takes no further value");
  for (int shift = (width - 1) * 8; shift >= 0; shift -= 8) {
    // The cast keeps the lowest byte after the shift: PutInt16(-2) writes FF FE and adds 509 to
    // the sum.
    const auto byte = static_cast<uint8_t>(value >> shift);
    sum_ += byte;
    buffer_.Append(static_cast<char>(byte));
  }
}

void CHostPkgWriter::AppendText(const std::string& bytes) {
  assert(!finished_ && "a finished packet takes no further value");
  sum_ = ByteSum(bytes, sum_);
  buffer_.Append(bytes);
}

void CHostPkgWriter::PutInt16(int value) { AppendInteger(static_cast<uint16_t>(value), 2); }
void CHostPkgWriter::PutInt32(int value) { AppendInteger(static_cast<uint32_t>(value), 4); }
void CHostPkgWriter::PutInt64(int64_t value) { AppendInteger(static_cast<uint64_t>(value), 8); }

void CHostPkgWriter::PutBytes(const char* data, size_t length) {
  if (length > 0) AppendText(std::string(data, length));
}

void CHostPkgWriter::PutString(const std::string& text, bool convert) {
  if (convert && converter_ != nullptr) {
    const std::string converted = converter_->Convert(text, kTowardsHost);
    // The length is that of the converted text, since conversion can change the byte count.
    PutInt32(static_cast<int>(static_cast<uint32_t>(converted.size())));
    AppendText(converted);
    return;
  }
  PutInt32(static_cast<int>(static_cast<uint32_t>(text.size())));
  AppendText(text);
}

std::string CHostPkgWriter::Finish() {
  if (!finished_) {
    std::string trailer;
    AppendBigEndian(trailer, sum_, 4);
    buffer_.Append(trailer);  // not part of the sum
    // Kept in packet_ so that a later call can still return it once the buffer is cleared.
    packet_ = buffer_.ToString();
    buffer_.Clear();
    finished_ = true;
  }
  return packet_;
}

}  // namespace qvcom
