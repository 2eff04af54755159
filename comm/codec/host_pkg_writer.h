// CHostPkgWriter: builds one request packet of a host transaction.
//
//   transaction code  2 bytes
//   fields            the transaction's fields in its fixed order, each put by one typed write
//   trailer           4 bytes: the byte sum of everything before it
//
// The packet carries no field tags: both ends know each transaction's field sequence from its
// code. Integers are big-endian; a string is its 32-bit length followed by its bytes (binary
// allowed, no terminator). The first value put is always the transaction code (PutInt16), and a
// writer is finished once: Finish appends the trailer and hands out the packet; no value may be
// put after it.
//
// The bytes gather in a chunked buffer (5120 bytes, then 3072 a chunk) and are copied out once.
// One thread at a time; the converter, when given, must outlive the writer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "comm/codec/host_text_converter.h"
#include "framework/types/t_string_buffer.h"

namespace qvcom {

class CHostPkgWriter {
 public:
  // converter: the thread's language converter for PutString with conversion; null leaves such
  // texts unchanged.
  explicit CHostPkgWriter(HostTextConverter* converter = nullptr);
  CHostPkgWriter(const CHostPkgWriter&) = delete;
  CHostPkgWriter& operator=(const CHostPkgWriter&) = delete;

  // The low 16 bits of value.
  void PutInt16(int value);
  void PutInt32(int value);
  void PutInt64(int64_t value);
  // The bytes as they are, without a length.
  void PutBytes(const char* data, size_t length);
  void PutBytes(const std::string& bytes) { AppendText(bytes); }
  // The text's length as a 32-bit integer, then its bytes; with convert the text first goes
  // through the converter towards the host.
  void PutString(const std::string& text, bool convert);

  // Appends the trailer and returns the whole packet; a second call returns the same packet.
  std::string Finish();

 private:
  void AppendInteger(uint64_t value, int width);
  void AppendText(const std::string& bytes);

  HostTextConverter* converter_;
  TStringBuffer buffer_;
  uint32_t sum_ = 0;
  bool finished_ = false;
  std::string packet_;
};

}  // namespace qvcom
