#include "comm/compression/lzw_codec.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "comm/codec/host_limits.h"
#include "comm/compression/lzw_bits.h"

namespace qvcom {
namespace {

constexpr int kTableSize = 35023;  // entries of the expander's dictionary
constexpr uint32_t kEndCode = 256;
constexpr uint32_t kBumpCode = 257;
constexpr uint32_t kFlushCode = 258;
constexpr uint32_t kFirstCode = 259;
constexpr uint32_t kLastCode = 32767;
constexpr int kStartWidth = 9;
constexpr uint32_t kStartBumpLimit = 511;
// The widest code an expander accepts; the compressor never writes more than 15 bits.
constexpr int kWidestCode = 16;

}  // namespace

// The compressor's dictionary: (parent code, byte) to a string's code. Which strings get which
// codes is fixed by the stream, not by the look-up, so the look-up is chosen for speed: the
// look-up of each input byte depends on the one before, and a small, sparse table keeps it in
// cache. An open-addressed hash with linear probing, sized at least twice the strings the input
// can define (never more than 32509, so at most half full), entries packed to six bytes.
struct CLzwCodec::CompressTable {
  static constexpr uint32_t kInUse = 0x80000000u;  // beside the key (parent << 8) | byte
  static constexpr int kFewestBits = 8;
  static constexpr int kMostBits = 16;

#pragma pack(push, 1)
  struct Entry {
    uint32_t tag;  // kInUse | key, 0 when unused
    uint16_t code;
  };
#pragma pack(pop)

  explicit CompressTable(size_t inputSize) {
    const size_t strings = std::min<size_t>(inputSize, kLastCode);
    while (indexBits < kMostBits && (size_t{1} << indexBits) < 2 * strings) ++indexBits;
    entries = std::make_unique<Entry[]>(size_t{1} << indexBits);
  }

  void Empty() { std::memset(entries.get(), 0, sizeof(Entry) << indexBits); }
  // The entry of (parent, byte), or the unused entry where it belongs.
  Entry& Probe(uint32_t parent, uint32_t byte) {
    const uint32_t key = (parent << 8) | byte;
    const uint32_t mask = (1u << indexBits) - 1;
    uint32_t index = (key * 2654435761u) >> (32 - indexBits);
    for (;;) {
      Entry& entry = entries[index];
      if (entry.tag == (kInUse | key) || entry.tag == 0) return entry;
      index = (index + 1) & mask;
    }
  }

  int indexBits = kFewestBits;
  std::unique_ptr<Entry[]> entries;
};

// Addressed by code. A string is the previous decoded string followed by one byte, and that
// previous string was just written to the output: the new string is that stretch of the output,
// one byte longer. So each code is kept as a place in the output and a length, and decoding a
// code is one copy from earlier output, as in LZ77.
struct CLzwCodec::ExpandTable {
  struct Entry {
    uint32_t offset;
    uint32_t length;
  };
  Entry entries[kTableSize];
};

CLzwCodec::CLzwCodec(int direction, std::string input)
    : direction_(direction), input_(std::move(input)) {
  if (direction_ == kCompress) compressTable_ = std::make_unique<CompressTable>(input_.size());
  // Left uninitialised: the expander reads no entry before writing it.
  if (direction_ == kExpand) expandTable_.reset(new ExpandTable);
}

CLzwCodec::~CLzwCodec() = default;

std::string CLzwCodec::Compress() {
  if (direction_ != kCompress) return std::string();
  CompressTable& table = *compressTable_;
  lzw::BitWriter out(input_.size() / 2 + 16);
  int width = kStartWidth;
  uint32_t nextCode = kFirstCode;
  uint32_t bumpLimit = kStartBumpLimit;

  const auto* bytes = reinterpret_cast<const uint8_t*>(input_.data());
  const size_t size = input_.size();
  uint32_t current = size == 0 ? kEndCode : bytes[0];
  for (size_t i = 1; i < size; ++i) {
    const uint32_t byte = bytes[i];
    CompressTable::Entry& entry = table.Probe(current, byte);
    if (entry.tag != 0) {
      current = entry.code;
      continue;
    }
    entry.tag = CompressTable::kInUse | (current << 8) | byte;
    entry.code = static_cast<uint16_t>(nextCode++);
    out.Put(current, width);
    current = byte;
    if (nextCode > kLastCode) {
      out.Put(kFlushCode, width);
      table.Empty();
      width = kStartWidth;
      nextCode = kFirstCode;
      bumpLimit = kStartBumpLimit;
    } else if (nextCode > bumpLimit) {
      out.Put(kBumpCode, width);
      ++width;
      bumpLimit = bumpLimit * 2 + 1;
    }
  }
  out.Put(current, width);
  out.Put(kEndCode, width);
  return out.Finish();
}

std::string CLzwCodec::Expand() {
  if (direction_ != kExpand) return std::string();
  ExpandTable::Entry* entries = expandTable_->entries;
  lzw::BitReader in(input_);
  // Every length is checked against kMaxHostLength before bytes are asked for, so the output
  // never holds more than that, however far the stream would expand.
  lzw::ByteSink out(input_.size() * 3, kMaxHostLength);
  uint32_t code = 0;
  for (;;) {
    // A fresh dictionary: the first code is a byte, or the end.
    int width = kStartWidth;
    uint32_t nextCode = kFirstCode;
    if (!in.Get(width, code)) return std::string();
    if (code == kEndCode) return out.Take();
    if (code > 0xFF) return std::string();
    // Where the previous string lies in the output.
    if (out.Length() + 1 > kMaxHostLength) return std::string();
    ExpandTable::Entry previous{static_cast<uint32_t>(out.Length()), 1};
    out.Put(static_cast<uint8_t>(code));
    for (;;) {
      if (!in.Get(width, code)) return std::string();
      if (code == kEndCode) return out.Take();
      if (code == kFlushCode) break;
      if (code == kBumpCode) {
        if (++width > kWidestCode) return std::string();
        continue;
      }
      if (code > nextCode || nextCode >= kTableSize) return std::string();
      // The new string: the previous one and the byte after it, which is the first byte of
      // the string this code stands for (for a code equal to the next free one, the previous
      // string's own first byte).
      entries[nextCode++] = {previous.offset, previous.length + 1};
      const size_t at = out.Length();
      if (code <= 0xFF) {
        if (at + 1 > kMaxHostLength) return std::string();
        out.Put(static_cast<uint8_t>(code));
        previous = {static_cast<uint32_t>(at), 1};
        continue;
      }
      const ExpandTable::Entry decoded = entries[code];
      if (at + decoded.length > kMaxHostLength) return std::string();
      char* target = out.Reserve(decoded.length);
      // The source ends where the target starts, except for the string defined at this very
      // step, whose last byte is the first byte being written.
      const size_t distance = at - decoded.offset;
      const char* source = target - distance;
      const size_t apart = std::min<size_t>(distance, decoded.length);
      std::memcpy(target, source, apart);
      for (size_t i = apart; i < decoded.length; ++i) target[i] = source[i];
      out.Advance(decoded.length);
      previous = {static_cast<uint32_t>(at), decoded.length};
    }
  }
}

}  // namespace qvcom
