// TStringBuffer: the append-only byte buffer of the container text codec and of the framework
// routines that build long texts on standard strings; the same chunk layout and growth rule as
// QVStringBuffer (a first chunk, then chunks of the step size, stored bytes never moved, the
// whole text copied once by ToString). Writers use 5120 and 3072 bytes.
//
// TGdmStringBuffer is the store library's build of the same buffer: a default constructor
// (5120, 3072), the extra appends of numbers and of another buffer, and copying.
//
// Ownership: a buffer owns its chunks. The framework's build cannot be copied; the store's build
// copies the bytes (deep copy), so two buffers never share a chunk. Threads: one thread at a
// time, no lock.
#pragma once

#include <cstdint>
#include <string>

#include "framework/types/chunk_chain.h"

class TStringBuffer {
 public:
  TStringBuffer(int firstSize, int stepSize);
  TStringBuffer(const TStringBuffer& other) = delete;
  TStringBuffer& operator=(const TStringBuffer& other) = delete;
  ~TStringBuffer() = default;

  // Release, then Init with the sizes kept from construction.
  void Clear();
  void Append(char ch);
  void Append(const std::string& text);
  TStringBuffer& operator<<(char ch);
  TStringBuffer& operator<<(const std::string& text);
  void operator+=(const std::string& text);

  // Bytes appended since construction or the last Clear.
  int GetLength() const;
  // All appended bytes in order, NUL bytes included.
  std::string ToString() const;

  // Chunks after the first, and bytes in the chunk being written (for inspection by tests).
  int ExtraChunks() const { return chain_.ExtraChunks(); }
  int CountInChunk() const { return chain_.Count(); }

 protected:
  // Replaces this buffer's content and sizes by a copy of other's.
  void CopyFrom(const TStringBuffer& other) { chain_ = other.chain_; }
  // Starts an empty buffer with a first chunk of firstSize bytes (an earlier chain is freed).
  void Init(int firstSize, int stepSize);
  // Frees every chunk; Init must follow before the next append.
  void Release();

 private:
  qv::detail::ChunkChain chain_;
};

class TGdmStringBuffer : public TStringBuffer {
 public:
  TGdmStringBuffer() : TStringBuffer(5120, 3072) {}
  TGdmStringBuffer(int firstSize, int stepSize) : TStringBuffer(firstSize, stepSize) {}
  // Deep copies: the copy owns chunks of its own.
  TGdmStringBuffer(const TGdmStringBuffer& other) : TStringBuffer(1, 1) { CopyFrom(other); }
  TGdmStringBuffer& operator=(const TGdmStringBuffer& other) {
    CopyFrom(other);
    return *this;
  }

  using TStringBuffer::operator+=;
  void operator+=(const char& ch) { Append(ch); }

  TGdmStringBuffer& operator<<(char ch);
  TGdmStringBuffer& operator<<(const std::string& text);
  // The value in decimal (the design's long is 32 bits wide).
  TGdmStringBuffer& operator<<(int32_t value);
  // The value truncated toward zero to a 32-bit integer, in decimal: 2.75 appends "2", -2.75
  // appends "-2". Values beyond the 32-bit range append the nearest limit; NaN appends "0".
  TGdmStringBuffer& operator<<(double value);
  // The text of other.
  TGdmStringBuffer& operator<<(const TStringBuffer& other);
};
