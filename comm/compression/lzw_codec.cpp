#include "comm/compression/lzw_codec.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "comm/codec/host_limits.h"
#include "comm/compression/lzw_bits.h"

namespace qvcom {
namespace {

constexpr int kTableSize = 35023;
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

// Entries are in use when their generation is the table's: emptying the dictionary is one
// increment, not a pass over 35023 entries.
struct CLzwCodec::CompressTable {
  struct Entry {
    uint32_t key;  // (parent << 8) | byte
    uint16_t code;
    uint16_t generation;
  };
  Entry entries[kTableSize] = {};
  uint16_t generation = 0;

  void Empty() {
    if (++generation == 0) {
      std::memset(entries, 0, sizeof entries);
      generation = 1;
    }
  }
  // The entry of (parent, byte), or the unused entry where it belongs.
  Entry& Probe(uint32_t parent, uint32_t byte) {
    int index = static_cast<int>((byte << 7) ^ parent);
    const int step = index == 0 ? 1 : kTableSize - index;
    const uint32_t key = (parent << 8) | byte;
    for (;;) {
      Entry& entry = entries[index];
      if (entry.generation != generation || entry.key == key) return entry;
      index -= step;
      if (index < 0) index += kTableSize;
    }
  }
};

// Addressed by code. Every string is known by its length and its first byte as well, so that a
// code is written straight into place, last byte first.
struct CLzwCodec::ExpandTable {
  struct Entry {
    uint16_t parent;
    uint8_t last;
    uint8_t first;
    uint32_t length;
  };
  Entry entries[kTableSize];

  ExpandTable() {
    for (uint32_t byte = 0; byte < 256; ++byte) {
      entries[byte] = {0, static_cast<uint8_t>(byte), static_cast<uint8_t>(byte), 1};
    }
  }
};

CLzwCodec::CLzwCodec(int direction, std::string input)
    : direction_(direction), input_(std::move(input)) {
  if (direction_ == kCompress) compressTable_ = std::make_unique<CompressTable>();
  if (direction_ == kExpand) expandTable_ = std::make_unique<ExpandTable>();
}

CLzwCodec::~CLzwCodec() = default;

std::string CLzwCodec::Compress() {
  if (direction_ != kCompress) return std::string();
  CompressTable& table = *compressTable_;
  lzw::BitWriter out(input_.size() / 2 + 16);
  int width = kStartWidth;
  uint32_t nextCode = kFirstCode;
  uint32_t bumpLimit = kStartBumpLimit;
  table.Empty();

  const auto* bytes = reinterpret_cast<const uint8_t*>(input_.data());
  const size_t size = input_.size();
  uint32_t current = size == 0 ? kEndCode : bytes[0];
  for (size_t i = 1; i < size; ++i) {
    const uint32_t byte = bytes[i];
    CompressTable::Entry& entry = table.Probe(current, byte);
    if (entry.generation == table.generation) {
      current = entry.code;
      continue;
    }
    entry = {(current << 8) | byte, static_cast<uint16_t>(nextCode++), table.generation};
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
  lzw::ByteSink out(input_.size() * 3);
  uint32_t code = 0;
  for (;;) {
    // A fresh dictionary: the first code is a byte, or the end.
    int width = kStartWidth;
    uint32_t nextCode = kFirstCode;
    if (!in.Get(width, code)) return std::string();
    if (code == kEndCode) return out.Take();
    if (code > 0xFF) return std::string();
    out.Put(static_cast<uint8_t>(code));
    uint32_t previous = code;
    for (;;) {
      if (!in.Get(width, code)) return std::string();
      if (code == kEndCode) return out.Take();
      if (code == kFlushCode) break;
      if (code == kBumpCode) {
        if (++width > kWidestCode) return std::string();
        continue;
      }
      if (code > nextCode || nextCode >= kTableSize) return std::string();
      // The new string is the previous one and the first byte of this one; a code equal to the
      // next free one names that very string, whose first byte is the previous one's.
      const ExpandTable::Entry& before = entries[previous];
      const uint8_t lead = code == nextCode ? before.first : entries[code].first;
      entries[nextCode] = {static_cast<uint16_t>(previous), lead, before.first, before.length + 1};
      ++nextCode;

      const ExpandTable::Entry& decoded = entries[code];
      if (out.Length() + decoded.length > kMaxHostLength) return std::string();
      char* end = out.Reserve(decoded.length) + decoded.length;
      uint32_t link = code;
      while (link > 0xFF) {
        *--end = static_cast<char>(entries[link].last);
        link = entries[link].parent;
      }
      *--end = static_cast<char>(link);
      out.Advance(decoded.length);
      previous = code;
    }
  }
}

}  // namespace qvcom
