// TStringBuffer: the append-only byte buffer of the container text codec and of the framework
// routines that build long texts on standard strings; the same chunk layout and growth rule as
// QVStringBuffer (a first chunk, then chunks of the step size, stored bytes never moved, the
// whole text copied once by ToString). Writers use 5120 and 3072 bytes.
//
// TStringBufferGdm is the store library's build of the same buffer: a default constructor
// (5120, 3072) and the extra appends of numbers and of another buffer.
//
// Ownership: a buffer owns its chunks. Copying and assigning copy the bytes (deep copy); two
// buffers never share a chunk. Threads: one thread at a time, no lock.
#pragma once

#include <cstdint>
#include <string>

#include "types/chunk_chain.h"

class TStringBuffer {
 public:
  TStringBuffer(int firstSize, int stepSize);
  TStringBuffer(const TStringBuffer& other) = default;
  TStringBuffer& operator=(const TStringBuffer& other) = default;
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

 protected:
  // Starts an empty buffer with a first chunk of firstSize bytes (an earlier chain is freed).
  void Init(int firstSize, int stepSize);
  // Frees every chunk; Init must follow before the next append.
  void Release();

 private:
  qv::detail::ChunkChain chain_;
};

class TStringBufferGdm : public TStringBuffer {
 public:
  TStringBufferGdm() : TStringBuffer(5120, 3072) {}
  TStringBufferGdm(int firstSize, int stepSize) : TStringBuffer(firstSize, stepSize) {}

  using TStringBuffer::operator+=;
  void operator+=(const char& ch) { Append(ch); }

  TStringBufferGdm& operator<<(char ch);
  TStringBufferGdm& operator<<(const std::string& text);
  // The value in decimal (the design's long is 32 bits wide).
  TStringBufferGdm& operator<<(int32_t value);
  // The value truncated toward zero to a 32-bit integer, in decimal: 2.75 appends "2", -2.75
  // appends "-2". Values beyond the 32-bit range append the nearest limit; NaN appends "0".
  TStringBufferGdm& operator<<(double value);
  // The text of other.
  TStringBufferGdm& operator<<(const TStringBuffer& other);
};
