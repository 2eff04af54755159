// CLzwCodec: the LZW coder of compressed channel frames and downloaded property data.
//
// Codes are 9 to 15 bits wide, packed most significant bit first, each output byte filled from
// bit 7 down; after the end code the last, partly filled byte is written with its low bits 0.
// The stream has no header and no length: it ends with its end code.
//
//   0-255        the byte itself
//   256          end of stream
//   257          width bump: the following codes are one bit wider
//   258          flush: the dictionary is emptied and the width returns to 9 bits
//   259-32767    dictionary strings, handed out in order from 259
//
// The compressor finds strings in a hashed dictionary of 35023 entries (a prime): the probe for
// (parent code p, byte c) starts at (c << 7) ^ p and moves down by 35023 - index (1 from index
// 0), wrapping. It bumps the width when the next free code passes 511, 1023, ... and flushes when
// it passes 32767. The expander addresses its dictionary by code.
//
// Expansion trusts nothing of its input: a stream that ends before its end code, a first code
// that is no byte, a code above the next free one, a width beyond 16 bits, a dictionary that
// would overflow, or more than kMaxHostLength expanded bytes give the empty text.
//
// A coder is built for one direction and one input, and holds its dictionary in one table
// allocated at construction. One thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace qvcom {

class CLzwCodec {
 public:
  enum Direction : int { kCompress = 1, kExpand = 2 };

  CLzwCodec(int direction, std::string input);
  ~CLzwCodec();
  CLzwCodec(const CLzwCodec&) = delete;
  CLzwCodec& operator=(const CLzwCodec&) = delete;

  // The compressed stream; the empty text when the coder was built for expansion.
  std::string Compress();
  // The expanded bytes; the empty text when the coder was built for compression or the input is
  // malformed (see above).
  std::string Expand();

 private:
  struct CompressTable;
  struct ExpandTable;

  int direction_;
  std::string input_;
  std::unique_ptr<CompressTable> compressTable_;
  std::unique_ptr<ExpandTable> expandTable_;
};

}  // namespace qvcom
