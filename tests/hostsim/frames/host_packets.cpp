/*
 * Takes request packets apart and builds reply packets, with big-endian numbers and a closing
 * four-byte sum of the bytes before it. The reader strips the trailer and then moves one position
 * through the body, so fields must be taken in wire order. The writer appends to one buffer, and
 * Finish seals a copy of it.
 */
#include "hostsim/frames/host_packets.h"

namespace hostsim {
namespace {

uint32_t ByteSum(std::string_view bytes) {
  uint32_t sum = 0;
  for (const char ch : bytes) sum += static_cast<uint8_t>(ch);
  return sum;
}

uint32_t BigEndian(std::string_view bytes) {
  uint32_t value = 0;
  for (const char ch : bytes) value = value << 8 | static_cast<uint8_t>(ch);
  return value;
}

}  // namespace

// Under 6 bytes (code and trailer) the code stays 0 and the body empty. A wrong sum is only
// recorded. The body is a view: the packet's bytes must outlive the reader.
RequestReader::RequestReader(std::string_view packet) {
  if (packet.size() < 6) return;
  body_ = packet.substr(0, packet.size() - 4);
  trailerOk_ = ByteSum(body_) == BigEndian(packet.substr(packet.size() - 4));
  code_ = static_cast<int>(BigEndian(body_.substr(0, 2)));
  position_ = 2;
}

std::string RequestReader::Bytes(size_t count) {
  const std::string_view taken = body_.substr(std::min(position_, body_.size()), count);
  position_ += taken.size();
  return std::string(taken);
}

// The cast keeps the sign: FF FE gives -2.
int32_t RequestReader::Int16() { return static_cast<int16_t>(BigEndian(Bytes(2))); }
int32_t RequestReader::Int32() { return static_cast<int32_t>(BigEndian(Bytes(4))); }
// A negative length turns into a huge count, which Bytes cuts to what is left.
std::string RequestReader::String() { return Bytes(static_cast<uint32_t>(Int32())); }
std::string RequestReader::Rest() { return Bytes(body_.size()); }

ReplyWriter::ReplyWriter(int returnCode, std::string_view message) {
  Int16(returnCode);
  String(message);
}

ReplyWriter& ReplyWriter::Int16(int value) {
  bytes_ += static_cast<char>((value >> 8) & 0xFF);
  bytes_ += static_cast<char>(value & 0xFF);
  return *this;
}

ReplyWriter& ReplyWriter::Int32(uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) bytes_ += static_cast<char>(value >> shift);
  return *this;
}

ReplyWriter& ReplyWriter::Bytes(std::string_view bytes) {
  bytes_.append(bytes);
  return *this;
}

ReplyWriter& ReplyWriter::String(std::string_view text) {
  Int32(static_cast<uint32_t>(text.size()));
  return Bytes(text);
}

std::string ReplyWriter::Finish() const { return Resealed(bytes_ + std::string(4, '\0')); }

std::string Resealed(std::string packet) {
  if (packet.size() < 4) return packet;
  const size_t end = packet.size() - 4;
  const uint32_t sum = ByteSum(std::string_view(packet).substr(0, end));
  for (int i = 0; i < 4; ++i) packet[end + i] = static_cast<char>(sum >> (24 - 8 * i));
  return packet;
}

}  // namespace hostsim
