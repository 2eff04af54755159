// TStringBuffer: an append-only byte buffer of chained fixed-size chunks. Bytes once written are
// never moved; the whole text is copied once, by ToString. The container text codec and other
// writers of long texts build their results in it.
//
// Chunk rule: the first chunk holds firstSize bytes, every further chunk stepSize bytes; the
// chunk being written always has room for one more byte, because a chunk that becomes full gets
// its successor at once. A buffer belongs to one thread at a time and takes no lock.
//
// Two builds exist. TStringBuffer is the framework modules' own: sizes are always given and the
// buffer cannot be copied (it owns its chunks). TGdmStringBuffer is the store library's build: it
// adds a default size, appends numbers and other buffers, and copies deeply.
#pragma once

#include <cstdint>
#include <string>

class TStringBuffer {
 public:
  // Sizes below 1 are taken as 1, so that every chunk can hold a byte.
  TStringBuffer(int firstSize, int stepSize);
  ~TStringBuffer();
  TStringBuffer(const TStringBuffer&) = delete;
  TStringBuffer& operator=(const TStringBuffer&) = delete;

  // Empties the buffer: all chunks are freed but one new first chunk.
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
  int ExtraChunks() const { return extraChunks_; }
  int CountInChunk() const { return count_; }

 protected:
  void Init(int firstSize, int stepSize);
  void Release();
  // Replaces this buffer's content and sizes by a copy of other's.
  void CopyFrom(const TStringBuffer& other);

 private:
  struct ChunkNode {
    ChunkNode* next;
    char* bytes;
  };

  ChunkNode* head_ = nullptr;
  ChunkNode* tail_ = nullptr;
  char* writePos_ = nullptr;
  int32_t count_ = 0;
  int32_t firstSize_ = 0;
  int32_t stepSize_ = 0;
  int32_t extraChunks_ = 0;
  int32_t capacity_ = 0;
};

// The store library's build of the buffer.
class TGdmStringBuffer : public TStringBuffer {
 public:
  // The store's default sizes: a first chunk of 5120 bytes, further chunks of 3072.
  TGdmStringBuffer();
  TGdmStringBuffer(int firstSize, int stepSize);
  // Deep copies: the copy owns chunks of its own.
  TGdmStringBuffer(const TGdmStringBuffer& other);
  TGdmStringBuffer& operator=(const TGdmStringBuffer& other);

  using TStringBuffer::operator+=;
  void operator+=(const char& ch);
  // The byte and text appends again, returning this build so that chains keep its overloads.
  TGdmStringBuffer& operator<<(char ch);
  TGdmStringBuffer& operator<<(const std::string& text);
  // The value in decimal.
  TGdmStringBuffer& operator<<(int32_t value);
  // The value truncated toward zero to a 32-bit integer, in decimal (2.75 gives 2, -2.75 gives
  // -2). Values beyond the 32-bit range are clamped to its ends; NaN gives 0.
  TGdmStringBuffer& operator<<(double value);
  // The text of other.
  TGdmStringBuffer& operator<<(const TStringBuffer& other);
};
