// The host's side of the packet format: requests are read with the client's CHostPkgReader
// conventions (code first, no return code), replies are written as return code, message, fields
// and byte-sum trailer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace hostsim {

// Reads a request packet: the code, then fields in order; reads past the end give zeros/empty.
class RequestReader {
 public:
  explicit RequestReader(std::string_view packet);
  int Code() const { return code_; }
  int32_t Int16();
  int32_t Int32();
  std::string Bytes(size_t count);
  std::string String();
  std::string Rest();
  bool TrailerOk() const { return trailerOk_; }

 private:
  std::string_view body_;
  size_t position_ = 0;
  int code_ = 0;
  bool trailerOk_ = false;
};

// Builds a reply packet: return code and message first.
class ReplyWriter {
 public:
  ReplyWriter(int returnCode = 0, std::string_view message = {});
  ReplyWriter& Int16(int value);
  ReplyWriter& Int32(uint32_t value);
  ReplyWriter& Bytes(std::string_view bytes);
  ReplyWriter& String(std::string_view text);
  // The packet with its trailer.
  std::string Finish() const;

 private:
  std::string bytes_;
};

// The packet with its trailer made anew over the bytes before it (after a test changed them).
std::string Resealed(std::string packet);

}  // namespace hostsim
