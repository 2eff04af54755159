#include "types/t_string_buffer.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <memory>

namespace {
constexpr int kGdmFirstSize = 5120;
constexpr int kGdmStepSize = 3072;
}  // namespace

TStringBuffer::TStringBuffer(int firstSize, int stepSize) { Init(firstSize, stepSize); }

TStringBuffer::~TStringBuffer() { Release(); }

void TStringBuffer::Init(int firstSize, int stepSize) {
  firstSize_ = firstSize < 1 ? 1 : firstSize;
  stepSize_ = stepSize < 1 ? 1 : stepSize;
  auto bytes = std::make_unique<char[]>(static_cast<size_t>(firstSize_));
  head_ = new ChunkNode{nullptr, bytes.release()};
  tail_ = head_;
  writePos_ = head_->bytes;
  count_ = 0;
  capacity_ = firstSize_;
  extraChunks_ = 0;
}

void TStringBuffer::Release() {
  ChunkNode* node = head_;
  while (node != nullptr) {
    ChunkNode* next = node->next;
    delete[] node->bytes;
    delete node;
    node = next;
  }
  head_ = tail_ = nullptr;
  writePos_ = nullptr;
  count_ = capacity_ = extraChunks_ = 0;
}

void TStringBuffer::Clear() {
  const int first = firstSize_;
  const int step = stepSize_;
  Release();
  Init(first, step);
}

void TStringBuffer::CopyFrom(const TStringBuffer& other) {
  if (this == &other) return;
  const std::string text = other.ToString();
  Release();
  Init(other.firstSize_, other.stepSize_);
  Append(text);
}

void TStringBuffer::Append(char ch) {
  // The successor chunk is allocated before the byte is stored, so that a failed allocation
  // leaves the buffer as it was and the current chunk keeps its free byte.
  if (count_ + 1 == capacity_) {
    auto bytes = std::make_unique<char[]>(static_cast<size_t>(stepSize_));
    auto* node = new ChunkNode{nullptr, bytes.get()};
    bytes.release();
    *writePos_ = ch;
    tail_->next = node;
    tail_ = node;
    writePos_ = node->bytes;
    count_ = 0;
    capacity_ = stepSize_;
    ++extraChunks_;
    return;
  }
  *writePos_++ = ch;
  ++count_;
}

void TStringBuffer::Append(const std::string& text) {
  for (char ch : text) Append(ch);
}

TStringBuffer& TStringBuffer::operator<<(char ch) {
  Append(ch);
  return *this;
}

TStringBuffer& TStringBuffer::operator<<(const std::string& text) {
  Append(text);
  return *this;
}

void TStringBuffer::operator+=(const std::string& text) { Append(text); }

int TStringBuffer::GetLength() const {
  if (extraChunks_ == 0) return count_;
  return firstSize_ + (extraChunks_ - 1) * stepSize_ + count_;
}

std::string TStringBuffer::ToString() const {
  std::string out;
  out.reserve(static_cast<size_t>(GetLength()));
  if (extraChunks_ == 0) {
    out.append(head_->bytes, static_cast<size_t>(count_));
    return out;
  }
  out.append(head_->bytes, static_cast<size_t>(firstSize_));
  for (ChunkNode* node = head_->next; node != tail_; node = node->next) {
    out.append(node->bytes, static_cast<size_t>(stepSize_));
  }
  out.append(tail_->bytes, static_cast<size_t>(count_));
  return out;
}

TGdmStringBuffer::TGdmStringBuffer() : TStringBuffer(kGdmFirstSize, kGdmStepSize) {}

TGdmStringBuffer::TGdmStringBuffer(int firstSize, int stepSize)
    : TStringBuffer(firstSize, stepSize) {}

TGdmStringBuffer::TGdmStringBuffer(const TGdmStringBuffer& other)
    : TStringBuffer(kGdmFirstSize, kGdmStepSize) {
  CopyFrom(other);
}

TGdmStringBuffer& TGdmStringBuffer::operator=(const TGdmStringBuffer& other) {
  CopyFrom(other);
  return *this;
}

void TGdmStringBuffer::operator+=(const char& ch) { Append(ch); }

TGdmStringBuffer& TGdmStringBuffer::operator<<(char ch) {
  Append(ch);
  return *this;
}

TGdmStringBuffer& TGdmStringBuffer::operator<<(const std::string& text) {
  Append(text);
  return *this;
}

TGdmStringBuffer& TGdmStringBuffer::operator<<(int32_t value) {
  char digits[16];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  Append(std::string(digits, result.ptr));
  return *this;
}

TGdmStringBuffer& TGdmStringBuffer::operator<<(double value) {
  int32_t whole = 0;
  if (std::isnan(value)) {
    whole = 0;
  } else if (value >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
    whole = std::numeric_limits<int32_t>::max();
  } else if (value <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
    whole = std::numeric_limits<int32_t>::min();
  } else {
    whole = static_cast<int32_t>(value);  // truncates toward zero
  }
  return *this << whole;
}

TGdmStringBuffer& TGdmStringBuffer::operator<<(const TStringBuffer& other) {
  Append(other.ToString());
  return *this;
}
