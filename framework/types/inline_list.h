// InlineList: a list of trivially copyable items whose first N items live in the list object
// itself, so that a list that stays short (the fields of one record, the values of a small packet)
// costs no allocation. Beyond N items they all move to the heap, where they stay until the list is
// destroyed, also across clear(). The items are contiguous at data() in either place; pushing may
// move them, which invalidates pointers into the list.
//
// A value object used by one thread at a time.
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

template <class T, size_t N>
class InlineList {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T* data() { return heap_.empty() ? Inline() : heap_.data(); }
  const T* data() const { return heap_.empty() ? Inline() : heap_.data(); }
  T& operator[](size_t i) { return data()[i]; }
  const T& operator[](size_t i) const { return data()[i]; }
  T* begin() { return data(); }
  T* end() { return data() + size_; }
  const T* begin() const { return data(); }
  const T* end() const { return data() + size_; }

  T& push_back(const T& item) { return emplace_back(item); }
  // The item made in its place from args: an item made first and then copied is read back from
  // memory just after it was written, piece by piece, which the processor cannot pass on at once.
  template <class... Args>
  T& emplace_back(Args&&... args) {
    if (size_ < N && heap_.empty()) {
      return *::new (storage_ + sizeof(T) * size_++) T(Make(std::forward<Args>(args)...));
    }
    return PushOnHeap(Make(std::forward<Args>(args)...));
  }
  void clear() {
    size_ = 0;
    if (!heap_.empty()) heap_.resize(0);
  }

 private:
  // push_back past the first N items, kept apart so that the usual push_back stays small enough
  // to be made inline wherever it is called.
  [[gnu::noinline]] T& PushOnHeap(const T& item) {
    if (heap_.empty()) {
      heap_.reserve(2 * N);
      heap_.assign(Inline(), Inline() + N);
    }
    ++size_;
    return heap_.emplace_back(item);
  }

  // An aggregate is made from its members in braces: not every compiler takes them in
  // parentheses yet. The result is made in its place all the same (guaranteed copy elision).
  template <class... Args>
  static T Make(Args&&... args) {
    if constexpr (std::is_aggregate_v<T>) {
      return T{std::forward<Args>(args)...};
    } else {
      return T(std::forward<Args>(args)...);
    }
  }

  T* Inline() { return reinterpret_cast<T*>(storage_); }
  const T* Inline() const { return reinterpret_cast<const T*>(storage_); }

  // The first N items: raw bytes until pushed, so that making a list writes none of them.
  alignas(T) unsigned char storage_[N * sizeof(T)];
  std::vector<T> heap_;
  size_t size_ = 0;
};
