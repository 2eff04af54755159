/*
 * Decodes a host reply through a cursor that stops short of the four trailer bytes. The typed
 * reads all go through Take, which holds the bounds check and moves the cursor. The return code is
 * remembered because the later reading of the message text depends on it.
 */
#include "comm/codec/host_pkg_reader.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "comm/codec/host_limits.h"
#include "comm/codec/io_exception.h"
#include "comm/codec/session_expiry.h"
#include "comm/codec/wire_numbers.h"
#include "framework/types/str_util.h"

namespace qvcom {
namespace {

constexpr size_t kTrailerSize = 4;
constexpr size_t kShortestReply = 7;
constexpr int16_t kSessionExpired = -2;
// "QVCMR01 读数据越界!" (read beyond the data) in code page 936.
constexpr char kReadBeyondEnd[] = "QVCMR01 \xB6\xC1\xCA\xFD\xBE\xDD\xD4\xBD\xBD\xE7!";

}  // namespace

// The end is taken from packet_ after the move, which relies on packet_ being declared before
// readableEnd_. A reply of 4 bytes or fewer gets end 0, so reading even one byte throws.
CHostPkgReader::CHostPkgReader(std::string reply, HostPkgContext context)
    : packet_(std::move(reply)),
      context_(context),
      readableEnd_(packet_.size() > kTrailerSize ? packet_.size() - kTrailerSize : 0) {}

bool CHostPkgReader::Check() const {
  // This also guarantees that four bytes exist at readableEnd_ for the trailer read below.
  if (packet_.size() < kShortestReply) return false;
  const std::string_view bytes(packet_);
  const uint32_t trailer = static_cast<uint32_t>(ReadBigEndian(bytes.data() + readableEnd_, 4));
  return trailer == ByteSum(bytes.substr(0, readableEnd_));
}

const char* CHostPkgReader::Take(size_t count) {
  // position_ never passes readableEnd_, so the subtraction cannot wrap, whereas position_ + count
  // could for a huge count.
  if (count > readableEnd_ - position_) throw TIoException(kReadBeyondEnd);
  const char* data = packet_.data() + position_;
  position_ += count;
  return data;
}

int16_t CHostPkgReader::GetInt16() { return static_cast<int16_t>(ReadBigEndian(Take(2), 2)); }
int32_t CHostPkgReader::GetInt32() { return static_cast<int32_t>(ReadBigEndian(Take(4), 4)); }
int64_t CHostPkgReader::GetInt64() { return static_cast<int64_t>(ReadBigEndian(Take(8), 8)); }

size_t CHostPkgReader::GetBytes(char* target, size_t count) {
  const char* data = Take(count);
  if (count > 0) std::memcpy(target, data, count);
  return count;
}

std::string CHostPkgReader::GetUpTo(size_t count) {
  const size_t taken = std::min(count, readableEnd_ - position_);
  return std::string(Take(taken), taken);
}

std::string CHostPkgReader::GetRest() { return GetUpTo(readableEnd_ - position_); }

std::string CHostPkgReader::GetString(bool convert) {
  const size_t start = position_;
  const uint32_t length = static_cast<uint32_t>(GetInt32());
  // A negative length such as -1 has become 4294967295 and fails here. GetInt32 has already passed
  // the four length bytes, so the position is put back before them.
  if (length > readableEnd_ - position_ || length > kMaxHostLength) {
    position_ = start;
    throw TIoException(kReadBeyondEnd);
  }
  std::string text(Take(length), length);
  if (convert && context_.converter != nullptr) {
    return context_.converter->Convert(text, kFromHost);
  }
  return text;
}

int16_t CHostPkgReader::GetReturnCode() {
  returnCode_ = GetInt16();
  return returnCode_;
}

std::string CHostPkgReader::GetErrorText() {
  std::string message = GetString(false);
  message.resize(std::strlen(message.c_str()));
  message = StrUtil::TrimEx(message);
  // Needs GetReturnCode first: until then returnCode_ is 0 and the text is returned without the
  // rewrite.
  if (returnCode_ != kSessionExpired) return message;
  return RewriteSessionExpiry(message, SessionProperty("CIP"), SessionProperty("SNO"));
}

std::string CHostPkgReader::SessionProperty(const std::string& key) const {
  if (context_.sessionProperties == nullptr) return std::string();
  const auto found = context_.sessionProperties->find(key);
  return found == context_.sessionProperties->end() ? std::string() : found->second;
}

}  // namespace qvcom
