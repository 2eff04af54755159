// The bit packing of the LZW stream: codes of a given width, most significant bit first, filling
// each byte from bit 7 down. Internal to the LZW coder.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qvcom::lzw {

// A byte string written at a position, grown by doubling and cut to its length by Take. Growth
// never passes the ceiling, unless the bytes asked for need it: a caller that checks its length
// against the ceiling before asking never holds more than the ceiling. Past a few megabytes the
// string takes the ceiling's capacity at once (address space, not memory, until written), so
// that a large output is not copied at each doubling, with old and new copies held together.
class ByteSink {
 public:
  explicit ByteSink(size_t expected, size_t ceiling = SIZE_MAX)
      : bytes_(Clamp(expected < 64 ? 64 : expected, ceiling), '\0'), ceiling_(ceiling) {}

  // Room for count more bytes at Cursor().
  char* Reserve(size_t count) {
    if (bytes_.size() - length_ < count) {
      size_t size = bytes_.size() * 2;
      while (size - length_ < count) size *= 2;
      size = std::max(Clamp(size, ceiling_), length_ + count);
      if (size > kWholeCapacityFrom && ceiling_ != SIZE_MAX && bytes_.capacity() < ceiling_) {
        bytes_.reserve(std::max(ceiling_, size));
      }
      bytes_.resize(size);
    }
    return bytes_.data() + length_;
  }
  void Advance(size_t count) { length_ += count; }
  void Put(uint8_t byte) {
    *Reserve(1) = static_cast<char>(byte);
    ++length_;
  }
  size_t Length() const { return length_; }
  std::string Take() {
    bytes_.resize(length_);
    return std::move(bytes_);
  }

 private:
  static constexpr size_t kWholeCapacityFrom = 4 << 20;
  static size_t Clamp(size_t size, size_t ceiling) { return size < ceiling ? size : ceiling; }

  std::string bytes_;
  const size_t ceiling_;
  size_t length_ = 0;
};

class BitWriter {
 public:
  explicit BitWriter(size_t expected) : sink_(expected) {}

  void Put(uint32_t code, int width) {
    pending_ = (pending_ << width) | code;
    count_ += width;
    while (count_ >= 8) {
      count_ -= 8;
      sink_.Put(static_cast<uint8_t>(pending_ >> count_));
    }
  }
  // Writes the partly filled last byte, its unused low bits 0, and hands out the stream.
  std::string Finish() {
    if (count_ > 0) sink_.Put(static_cast<uint8_t>(pending_ << (8 - count_)));
    count_ = 0;
    return sink_.Take();
  }

 private:
  ByteSink sink_;
  uint64_t pending_ = 0;  // the low count_ bits are not yet written
  int count_ = 0;
};

class BitReader {
 public:
  explicit BitReader(std::string_view bytes) : bytes_(bytes) {}

  // The next code of width bits; false when the input ends before it is complete.
  bool Get(int width, uint32_t& code) {
    while (count_ < width) {
      if (position_ == bytes_.size()) return false;
      pending_ = (pending_ << 8) | static_cast<uint8_t>(bytes_[position_++]);
      count_ += 8;
    }
    count_ -= width;
    code = static_cast<uint32_t>(pending_ >> count_) & ((1u << width) - 1);
    return true;
  }

 private:
  std::string_view bytes_;
  size_t position_ = 0;
  uint64_t pending_ = 0;
  int count_ = 0;
};

}  // namespace qvcom::lzw
