// QVStringBuffer: the append-only text buffer in which long QVString texts are built piece by
// piece (record and table texts, list exports). It grows by linking chunks of fixed size (a first
// chunk, then chunks of the step size) and never moves stored bytes; ToString copies the whole
// text once. Callers construct it with 20480 and 10240 bytes, or 1024 and 10240 (the CSV writer).
//
// Ownership: the buffer owns its chunks; it cannot be copied (each buffer is built and read in
// one place). Threads: one thread at a time.
#pragma once

#include <string>

#include "framework/types/chunk_chain.h"
#include "framework/types/qv_string.h"

class QVStringBuffer {
 public:
  QVStringBuffer(int firstSize, int stepSize);
  QVStringBuffer(const QVStringBuffer&) = delete;
  QVStringBuffer& operator=(const QVStringBuffer&) = delete;

  void Append(char ch);
  void Append(const std::string& text);
  void operator+=(const std::string& text);
  QVStringBuffer& operator<<(const std::string& text);

  // Bytes written since construction or the last Clear.
  int GetLength() const;
  // All bytes written so far, in order; NUL bytes included.
  QVString ToString() const;
  // Frees every chunk but one new first chunk of the size given at construction.
  void Clear();

 private:
  qv::detail::ChunkChain chain_;
};
