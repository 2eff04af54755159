// CHostPkgReader: reads one reply packet of a host transaction.
//
//   return code  2 bytes, signed; 0 is success
//   message      a string (32-bit length, then the bytes): the host's message text
//   fields       the transaction's reply fields
//   trailer      4 bytes: the byte sum of everything before it
//
// Callers Check first and read afterwards, in the transaction's field order: GetReturnCode,
// GetErrorText, then (return code 0) the reply fields. No read reaches the trailer: a read that
// would pass the readable end (the packet's length minus 4) throws TIoException
// "QVCMR01 读数据越界!" and leaves the position where it was; the reader is not used further
// after that. GetUpTo and GetRest never fail.
//
// A string's announced length is compared with the bytes that remain before anything is
// copied, so a damaged length can neither read past the packet nor size an allocation.
//
// One thread at a time; the converter and the session properties, when given, must outlive the
// reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "comm/codec/host_text_converter.h"

namespace qvcom {

// What a reader borrows from the calling thread's state.
struct HostPkgContext {
  // Converts strings read with conversion (from the host); null leaves them unchanged.
  HostTextConverter* converter = nullptr;
  // The session properties of the thread's log-in ("CIP", "SNO"); null counts as empty.
  const std::map<std::string, std::string>* sessionProperties = nullptr;
};

class CHostPkgReader {
 public:
  explicit CHostPkgReader(std::string reply, HostPkgContext context = {});

  // True when the reply has at least 7 bytes and its trailer equals the byte sum of all bytes
  // before the last four.
  bool Check() const;

  int16_t GetInt16();
  int32_t GetInt32();
  int64_t GetInt64();
  // Copies exactly count bytes to target and returns count.
  size_t GetBytes(char* target, size_t count);
  // Up to count bytes, fewer when the readable end comes first.
  std::string GetUpTo(size_t count);
  // Every byte from the position to the readable end.
  std::string GetRest();
  // A 32-bit length, then that many bytes; with convert the text goes through the converter in
  // the direction from the host.
  std::string GetString(bool convert);

  // GetInt16, remembered as the reply's return code.
  int16_t GetReturnCode();
  // The message string (unconverted), cut at its first zero byte and trimmed of white space at
  // both ends; under return code -2 rewritten by the session-expiry rule (session_expiry.h).
  std::string GetErrorText();

  int16_t ReturnCode() const { return returnCode_; }
  size_t Position() const { return position_; }

 private:
  // The next count bytes, advancing past them; TIoException when they pass the readable end.
  const char* Take(size_t count);
  std::string SessionProperty(const std::string& key) const;

  std::string packet_;
  HostPkgContext context_;
  size_t position_ = 0;
  size_t readableEnd_;
  int16_t returnCode_ = 0;
};

}  // namespace qvcom
