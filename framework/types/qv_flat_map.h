// QVFlatMap: an ordered map whose entries live in a few blocks of slots, ordered by a sorted
// index of pointers, with the operations of the standard ordered map that the record type's users
// call. Iteration visits the keys in Compare order, each key once; look-ups, the insertions that
// leave an existing key alone (insert, emplace, try_emplace, emplace_hint), operator[] and erase
// behave as the standard map's.
//
// Why: a record holds a handful of fields and a packet holds many thousand records. One block of
// slots per record, with the index in the same block, in place of one tree node per field, make
// reading, writing and freeing a packet several times cheaper.
//
// As with the standard map, an entry never moves: pointers and references to it stay valid until
// it is erased, so record["A"] = record["B"] and f(record["A"], record["B"]) are sound. Unlike
// there, inserting or erasing invalidates the iterators (erase returns the one to go on with).
//
// A map of text keys and values read from a packet may hold its entries deferred
// (ReserveDeferred): their bytes wait in the map's block, and the entries are made the first time
// any member reaches one, a const member too. Several threads may read one map at once, as with the
// standard map: the first to reach the entries makes them while the others wait, and the map is
// published whole (see MakeDeferredEntries). ForEachView reads them as they wait. A packet that is only read and written back thus makes no
// string at all (a value past the string's inline room is one allocation and one free), and its
// records are freed without reading their entries again.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <atomic>
#include <new>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/types/shared_chunks.h"

template <class Key, class Value, class Compare = std::less<Key>>
class QVFlatMap {
 public:
  using key_type = Key;
  using mapped_type = Value;
  using value_type = std::pair<const Key, Value>;
  using key_compare = Compare;
  using size_type = std::size_t;
  using difference_type = std::ptrdiff_t;
  using reference = value_type&;
  using const_reference = const value_type&;

 private:
  struct Deferred;  // entries waiting as bytes (see ReserveDeferred)

  // The sorted index: pointers to the entries, kept in the newest block of slots (each block has
  // room for the index of every slot of the map, so inserting never allocates).
  class Index {
   public:
    using iterator = value_type**;
    using const_iterator = value_type* const*;

    iterator begin() noexcept { return data_; }
    iterator end() noexcept { return data_ + size_; }
    const_iterator begin() const noexcept { return data_; }
    const_iterator end() const noexcept { return data_ + size_; }
    const_iterator cbegin() const noexcept { return data_; }
    const_iterator cend() const noexcept { return data_ + size_; }
    size_type size() const noexcept { return size_; }
    size_type capacity() const noexcept { return capacity_; }
    bool empty() const noexcept { return size_ == 0; }

    // Moves the pointers into storage of capacity entries (at least size()).
    void MoveTo(value_type** storage, size_type capacity) noexcept {
      if (size_ != 0) std::memcpy(storage, data_, size_ * sizeof(value_type*));
      data_ = storage;
      capacity_ = capacity;
    }
    // The callers make sure of the room first.
    void push_back(value_type* item) noexcept { data_[size_++] = item; }
    iterator insert(const_iterator at, value_type* item) noexcept {
      const auto place = const_cast<iterator>(at);
      std::memmove(place + 1, place, (end() - place) * sizeof(value_type*));
      *place = item;
      ++size_;
      return place;
    }
    iterator erase(const_iterator first, const_iterator last) noexcept {
      const auto from = const_cast<iterator>(first);
      const auto to = const_cast<iterator>(last);
      std::memmove(from, to, (end() - to) * sizeof(value_type*));
      size_ -= to - from;
      return from;
    }
    void Forget() noexcept { data_ = nullptr, size_ = 0, capacity_ = 0; }
    void swap(Index& other) noexcept {
      std::swap(data_, other.data_);
      std::swap(size_, other.size_);
      std::swap(capacity_, other.capacity_);
    }

   private:
    value_type** data_ = nullptr;
    size_type size_ = 0;
    size_type capacity_ = 0;
  };

  template <bool Const>
  class Iter {
    using Base =
        std::conditional_t<Const, typename Index::const_iterator, typename Index::iterator>;

   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = QVFlatMap::value_type;
    using difference_type = std::ptrdiff_t;
    using pointer = std::conditional_t<Const, const value_type*, value_type*>;
    using reference = std::conditional_t<Const, const value_type&, value_type&>;

    Iter() = default;
    template <bool C = Const, class = std::enable_if_t<C>>
    Iter(const Iter<false>& other) : it_(other.it_) {}

    reference operator*() const { return **it_; }
    pointer operator->() const { return *it_; }
    reference operator[](difference_type n) const { return *it_[n]; }
    Iter& operator++() { return ++it_, *this; }
    Iter operator++(int) { return Iter(it_++); }
    Iter& operator--() { return --it_, *this; }
    Iter operator--(int) { return Iter(it_--); }
    Iter& operator+=(difference_type n) { return it_ += n, *this; }
    Iter& operator-=(difference_type n) { return it_ -= n, *this; }
    friend Iter operator+(Iter it, difference_type n) { return it += n; }
    friend Iter operator+(difference_type n, Iter it) { return it += n; }
    friend Iter operator-(Iter it, difference_type n) { return it -= n; }
    friend difference_type operator-(const Iter& a, const Iter& b) { return a.it_ - b.it_; }
    friend bool operator==(const Iter& a, const Iter& b) { return a.it_ == b.it_; }
    friend auto operator<=>(const Iter& a, const Iter& b) { return a.it_ <=> b.it_; }

   private:
    friend class QVFlatMap;
    friend class Iter<!Const>;
    explicit Iter(Base it) : it_(it) {}
    Base it_{};
  };

 public:
  using iterator = Iter<false>;
  using const_iterator = Iter<true>;
  using reverse_iterator = std::reverse_iterator<iterator>;
  using const_reverse_iterator = std::reverse_iterator<const_iterator>;

  QVFlatMap() = default;
  QVFlatMap(std::initializer_list<value_type> items) { insert(items.begin(), items.end()); }
  template <class InputIt>
  QVFlatMap(InputIt first, InputIt last) {
    insert(first, last);
  }
  QVFlatMap(const QVFlatMap& other) {
    other.MakeDeferred();
    try {
      reserve(other.size());
      for (const value_type* item : other.index_) index_.push_back(Construct(*item));
    } catch (...) {
      Release();
      throw;
    }
  }
  QVFlatMap(QVFlatMap&& other) noexcept { swap(other); }
  QVFlatMap& operator=(const QVFlatMap& other) {
    if (this != &other) {
      QVFlatMap copy(other);
      swap(copy);
    }
    return *this;
  }
  QVFlatMap& operator=(QVFlatMap&& other) noexcept {
    if (this != &other) {
      Release();
      swap(other);
    }
    return *this;
  }
  QVFlatMap& operator=(std::initializer_list<value_type> items) {
    clear();
    insert(items.begin(), items.end());
    return *this;
  }
  virtual ~QVFlatMap() { Release(); }

  iterator begin() {
    MakeDeferred();
    return iterator(index_.begin());
  }
  const_iterator begin() const {
    MakeDeferred();
    return const_iterator(index_.cbegin());
  }
  const_iterator cbegin() const { return begin(); }
  iterator end() {
    MakeDeferred();
    return iterator(index_.end());
  }
  const_iterator end() const {
    MakeDeferred();
    return const_iterator(index_.cend());
  }
  const_iterator cend() const noexcept { return end(); }
  reverse_iterator rbegin() { return reverse_iterator(end()); }
  const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
  reverse_iterator rend() { return reverse_iterator(begin()); }
  const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }

  bool empty() const noexcept { return size() == 0; }
  size_type size() const noexcept {
    const Deferred* deferred = Unmarked(LoadDeferred());
    return deferred != nullptr ? deferred->count : index_.size();
  }
  size_type max_size() const noexcept {
    return PTRDIFF_MAX / (sizeof(value_type) + sizeof(value_type*));
  }
  key_compare key_comp() const { return Compare(); }
  // Room for count entries in all without a further allocation.
  void reserve(size_type count) {
    MakeDeferred();
    if (count <= size()) return;
    const size_type wanted = count - size();
    if (blocks_ == nullptr || blocks_->capacity - blocks_->used < wanted) AddBlock(wanted);
  }
  // The same, the block carved out of chunks where it fits one (see shared_chunks.h): for the
  // many records of one packet, made and freed together.
  void reserve(size_type count, SharedChunks& chunks) {
    MakeDeferred();
    if (count <= size()) return;
    const size_type wanted = count - size();
    if (blocks_ == nullptr || blocks_->capacity - blocks_->used < wanted) AddBlock(wanted, &chunks);
  }
  void clear() noexcept { Release(); }
  // clear(), with the blocks carved out of chunks given back through giveBacks (for many maps
  // freed together, see SharedChunks::GiveBacks).
  void ClearInto(SharedChunks::GiveBacks& giveBacks) noexcept { Release(&giveBacks); }
  void swap(QVFlatMap& other) noexcept {
    index_.swap(other.index_);
    std::swap(blocks_, other.blocks_);
    std::swap(freeSlots_, other.freeSlots_);
    std::swap(deferred_, other.deferred_);
  }

  // Empties the map and gives it room for count entries, to be appended in key order by
  // EmplaceDeferred, deferred (see above); returns room for bytes bytes in the map's block, where
  // the caller puts the keys' and values' bytes before it appends their entries. The block holds
  // the entries' views and bytes alone (slots and index come when they are made), carved out of
  // chunks where it fits (see reserve).
  char* ReserveDeferred(size_type count, size_t bytes, SharedChunks& chunks) {
    Release();
    const size_t entries = sizeof(Deferred) + count * sizeof(DeferredEntry);
    Block* block = NewBlock(kSlotsOffset + entries + bytes, &chunks, 0);
    deferred_ = ::new (reinterpret_cast<unsigned char*>(block) + kSlotsOffset) Deferred{0, count};
    return reinterpret_cast<char*>(deferred_->Entries() + count);
  }
  // Appends the entry of key and value (bytes inside the room that ReserveDeferred returned),
  // deferred, after every key present, as emplace_back_ordered does. At most the count given to
  // ReserveDeferred, with no other member called between.
  void EmplaceDeferred(std::string_view key, std::string_view value) {
    if (deferred_->count == deferred_->capacity) throw std::length_error("QVFlatMap deferred");
    deferred_->Entries()[deferred_->count++] = DeferredEntry{key, value};
  }
  // Calls visit(key, value) for every entry in key order, both as std::string_view, without
  // making deferred entries.
  template <class Visit>
  void ForEachView(Visit&& visit) const {
    // Entries being made by another reader still wait intact in the block.
    if (const Deferred* deferred = Unmarked(LoadDeferred())) {
      const DeferredEntry* entries = deferred->Entries();
      for (size_type i = 0, count = deferred->count; i < count; ++i) {
        visit(entries[i].key, entries[i].value);
      }
    } else {
      for (const value_type* item : index_) {
        visit(std::string_view(item->first), std::string_view(item->second));
      }
    }
  }

  iterator lower_bound(const Key& key) { return iterator(LowerBound(key)); }
  const_iterator lower_bound(const Key& key) const {
    MakeDeferred();
    return const_iterator(std::lower_bound(index_.cbegin(), index_.cend(), key, KeyBelow()));
  }
  iterator upper_bound(const Key& key) {
    MakeDeferred();
    return iterator(std::upper_bound(index_.begin(), index_.end(), key, KeyAbove()));
  }
  const_iterator upper_bound(const Key& key) const {
    MakeDeferred();
    return const_iterator(std::upper_bound(index_.cbegin(), index_.cend(), key, KeyAbove()));
  }
  std::pair<iterator, iterator> equal_range(const Key& key) {
    const iterator first = lower_bound(key);
    return {first, IsAt(first.it_, key) ? first + 1 : first};
  }
  std::pair<const_iterator, const_iterator> equal_range(const Key& key) const {
    const const_iterator first = lower_bound(key);
    return {first, IsAt(first.it_, key) ? first + 1 : first};
  }
  iterator find(const Key& key) {
    const auto it = LowerBound(key);
    return iterator(IsAt(it, key) ? it : index_.end());
  }
  const_iterator find(const Key& key) const {
    const const_iterator it = lower_bound(key);
    return IsAt(it.it_, key) ? it : end();
  }
  size_type count(const Key& key) const { return find(key) != end() ? 1 : 0; }
  bool contains(const Key& key) const { return find(key) != end(); }

  Value& at(const Key& key) {
    const iterator it = find(key);
    if (it == end()) throw std::out_of_range("QVFlatMap::at");
    return it->second;
  }
  const Value& at(const Key& key) const {
    const const_iterator it = find(key);
    if (it == end()) throw std::out_of_range("QVFlatMap::at");
    return it->second;
  }
  Value& operator[](const Key& key) { return try_emplace(key).first->second; }
  Value& operator[](Key&& key) { return try_emplace(std::move(key)).first->second; }

  // The insertions leave the value of a key already present untouched and return its place with
  // false, as the standard map's do.
  template <class... Args>
  std::pair<iterator, bool> try_emplace(const Key& key, Args&&... args) {
    return TryPlace(LowerBound(key), key, std::forward<Args>(args)...);
  }
  template <class... Args>
  std::pair<iterator, bool> try_emplace(Key&& key, Args&&... args) {
    const auto at = LowerBound(key);
    return TryPlace(at, std::move(key), std::forward<Args>(args)...);
  }
  template <class... Args>
  iterator try_emplace(const_iterator hint, const Key& key, Args&&... args) {
    return TryPlace(PlaceFor(hint.it_, key), key, std::forward<Args>(args)...).first;
  }
  template <class... Args>
  iterator try_emplace(const_iterator hint, Key&& key, Args&&... args) {
    const auto at = PlaceFor(hint.it_, key);
    return TryPlace(at, std::move(key), std::forward<Args>(args)...).first;
  }
  template <class... Args>
  std::pair<iterator, bool> emplace(Args&&... args) {
    MakeDeferred();
    value_type* item = Construct(std::forward<Args>(args)...);
    return Keep(LowerBound(item->first), item);
  }
  // Appends an entry whose key the caller knows to come after every key present (entries taken
  // in order from a sorted source): no search and no comparison.
  template <class... Args>
  value_type& emplace_back_ordered(Args&&... args) {
    MakeDeferred();
    value_type* item = Construct(std::forward<Args>(args)...);
    index_.push_back(item);
    return *item;
  }
  // Goes straight to hint when the key belongs there (appending in key order costs no search).
  template <class... Args>
  iterator emplace_hint(const_iterator hint, Args&&... args) {
    MakeDeferred();
    const difference_type offset = hint.it_ - index_.cbegin();
    value_type* item = Construct(std::forward<Args>(args)...);  // may move the index
    return Keep(PlaceFor(index_.cbegin() + offset, item->first), item).first;
  }
  std::pair<iterator, bool> insert(const value_type& item) { return emplace(item); }
  std::pair<iterator, bool> insert(value_type&& item) { return emplace(std::move(item)); }
  template <class P, class = std::enable_if_t<std::is_constructible_v<value_type, P&&>>>
  std::pair<iterator, bool> insert(P&& item) {
    return emplace(std::forward<P>(item));
  }
  iterator insert(const_iterator hint, const value_type& item) { return emplace_hint(hint, item); }
  iterator insert(const_iterator hint, value_type&& item) {
    return emplace_hint(hint, std::move(item));
  }
  template <class InputIt>
  void insert(InputIt first, InputIt last) {
    for (; first != last; ++first) emplace_hint(end(), *first);
  }
  void insert(std::initializer_list<value_type> items) { insert(items.begin(), items.end()); }
  template <class V>
  std::pair<iterator, bool> insert_or_assign(const Key& key, V&& value) {
    return Assign(try_emplace(key, std::forward<V>(value)), std::forward<V>(value));
  }
  template <class V>
  std::pair<iterator, bool> insert_or_assign(Key&& key, V&& value) {
    return Assign(try_emplace(std::move(key), std::forward<V>(value)), std::forward<V>(value));
  }

  iterator erase(const_iterator pos) { return erase(pos, std::next(pos)); }
  iterator erase(iterator pos) { return erase(const_iterator(pos)); }
  iterator erase(const_iterator first, const_iterator last) {
    MakeDeferred();
    for (auto it = first.it_; it != last.it_; ++it) Destroy(*it);
    return iterator(index_.erase(first.it_, last.it_));
  }
  size_type erase(const Key& key) {
    const iterator it = find(key);
    if (it == end()) return 0;
    erase(it);
    return 1;
  }

  friend bool operator==(const QVFlatMap& a, const QVFlatMap& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }
  friend bool operator<(const QVFlatMap& a, const QVFlatMap& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end());
  }
  friend void swap(QVFlatMap& a, QVFlatMap& b) noexcept { a.swap(b); }

 private:
  // A block of slots; the first block in the chain is the one being filled. Erased entries'
  // slots are chained through their own storage and used again first.
  struct Block {
    Block* next;
    SharedChunks::Chunk* chunk;  // the chunk the block was carved out of; null: allocated alone
    size_type capacity;
    size_type used;
  };
  static constexpr size_type kSlotsOffset =
      (sizeof(Block) + alignof(value_type) - 1) / alignof(value_type) * alignof(value_type);
  static constexpr size_type kFirstBlock = 4;
  static_assert(sizeof(value_type) >= sizeof(void*) && alignof(value_type) >= alignof(void*));

  static value_type* SlotsOf(Block* block) {
    return reinterpret_cast<value_type*>(reinterpret_cast<unsigned char*>(block) + kSlotsOffset);
  }

  // A block of capacity slots followed by room for the index of all slots of the map, into which
  // the index moves (the room it leaves stays unused in its block until the map is freed), and
  // by extra bytes, which it returns.
  void AddBlock(size_type capacity, SharedChunks* chunks = nullptr) {
    if (capacity > max_size() - index_.capacity()) throw std::length_error("QVFlatMap");
    const size_type indexCapacity = index_.capacity() + capacity;
    const size_type indexOffset = kSlotsOffset + capacity * sizeof(value_type);
    Block* block = NewBlock(indexOffset + indexCapacity * sizeof(value_type*), chunks, capacity);
    index_.MoveTo(
        reinterpret_cast<value_type**>(reinterpret_cast<unsigned char*>(block) + indexOffset),
        indexCapacity);
  }
  // A block of bytes bytes, first in the chain, with room for capacity slots.
  Block* NewBlock(size_t bytes, SharedChunks* chunks, size_type capacity) {
    SharedChunks::Chunk* chunk = nullptr;
    void* memory = chunks != nullptr ? chunks->Take(bytes, chunk) : nullptr;
    if (memory == nullptr) memory = ::operator new(bytes);
    return blocks_ = ::new (memory) Block{blocks_, chunk, capacity, 0};
  }
  // Raw storage for one entry; the index gets room for the new block's entries, which moves it.
  void* TakeSlot() {
    if (freeSlots_ != nullptr) {
      void* slot = freeSlots_;
      freeSlots_ = *static_cast<void**>(slot);
      return slot;
    }
    // Each new block holds as many entries as the map has: appending stays amortised constant.
    if (blocks_ == nullptr || blocks_->used == blocks_->capacity) {
      AddBlock(std::max(kFirstBlock, size()));
    }
    return SlotsOf(blocks_) + blocks_->used++;
  }
  void GiveBack(void* slot) noexcept {
    *static_cast<void**>(slot) = freeSlots_;
    freeSlots_ = slot;
  }
  template <class... Args>
  value_type* Construct(Args&&... args) {
    void* slot = TakeSlot();
    try {
      return ::new (slot) value_type(std::forward<Args>(args)...);
    } catch (...) {
      GiveBack(slot);
      throw;
    }
  }
  void Destroy(value_type* item) noexcept {
    item->~value_type();
    GiveBack(item);
  }
  void Release(SharedChunks::GiveBacks* giveBacks = nullptr) noexcept {
    // Deferred entries were never made.
    if (deferred_ == nullptr) {
      for (value_type* item : index_) item->~value_type();
    }
    index_.Forget();
    while (blocks_ != nullptr) {
      Block* next = blocks_->next;
      if (blocks_->chunk == nullptr) {
        ::operator delete(blocks_);
      } else if (giveBacks != nullptr) {
        giveBacks->Add(blocks_->chunk);
      } else {
        SharedChunks::GiveBack(blocks_->chunk);
      }
      blocks_ = next;
    }
    freeSlots_ = nullptr;
    deferred_ = nullptr;
  }

  // Makes the deferred entries, if any; from then on the map is an ordinary one.
  void MakeDeferred() const {
    if (LoadDeferred() != nullptr) [[unlikely]]
      MakeDeferredEntries();
  }

  // The deferred pointer is read and published atomically, as readers on several threads may
  // reach it at once; its low bit marks the entries as being made by one of them.
  Deferred* LoadDeferred() const noexcept {
    return std::atomic_ref<Deferred*>(deferred_).load(std::memory_order_acquire);
  }
  static Deferred* Unmarked(Deferred* deferred) noexcept {
    return reinterpret_cast<Deferred*>(reinterpret_cast<uintptr_t>(deferred) & ~uintptr_t{1});
  }
  // One reader takes the mark and makes the entries; the others wait until it publishes them
  // (two threads reaching a fresh map's entries at the same moment is rare, so they yield).
  [[gnu::noinline]] void MakeDeferredEntries() const {
    std::atomic_ref<Deferred*> shared(deferred_);
    for (Deferred* seen = shared.load(std::memory_order_acquire); seen != nullptr;
         seen = shared.load(std::memory_order_acquire)) {
      if (Unmarked(seen) == seen) {
        Deferred* marked =
            reinterpret_cast<Deferred*>(reinterpret_cast<uintptr_t>(seen) | uintptr_t{1});
        if (shared.compare_exchange_strong(seen, marked, std::memory_order_acquire)) {
          MakeEntriesOf(*seen);
          return;
        }
      }
      std::this_thread::yield();
    }
  }
  // The entries in the slots of a new block, and the index, then the map published without its
  // deferred pointer. Should making one fail, the ones made go again and the map stays deferred
  // (the new block stays unused in the chain until the map is freed). Changes mutable members
  // only.
  void MakeEntriesOf(const Deferred& deferred) const {
    std::atomic_ref<Deferred*> shared(deferred_);
    const size_type count = deferred.count;
    const DeferredEntry* entries = deferred.Entries();
    value_type* firstSlot = nullptr;
    size_type made = 0;
    try {
      const_cast<QVFlatMap*>(this)->AddBlock(std::max(kFirstBlock, count));
      firstSlot = SlotsOf(blocks_);
      for (; made < count; ++made) {
        const DeferredEntry& entry = entries[made];
        index_.push_back(::new (firstSlot + made) value_type(
            std::piecewise_construct, std::forward_as_tuple(entry.key.data(), entry.key.size()),
            std::forward_as_tuple(entry.value.data(), entry.value.size())));
      }
    } catch (...) {
      while (made != 0) firstSlot[--made].~value_type();
      index_.Forget();
      shared.store(const_cast<Deferred*>(&deferred), std::memory_order_release);
      throw;
    }
    blocks_->used = count;
    shared.store(nullptr, std::memory_order_release);
  }

  struct KeyBelow {
    bool operator()(const value_type* item, const Key& key) const {
      return Compare()(item->first, key);
    }
  };
  struct KeyAbove {
    bool operator()(const Key& key, const value_type* item) const {
      return Compare()(key, item->first);
    }
  };

  typename Index::iterator LowerBound(const Key& key) {
    MakeDeferred();
    return std::lower_bound(index_.begin(), index_.end(), key, KeyBelow());
  }
  bool IsAt(typename Index::const_iterator it, const Key& key) const {
    return it != index_.cend() && !Compare()(key, (*it)->first);
  }
  // The place of key: hint itself when key belongs right before it, else found by a search.
  typename Index::iterator PlaceFor(typename Index::const_iterator hint, const Key& key) {
    MakeDeferred();
    const auto at = index_.begin() + (hint - index_.cbegin());
    const bool afterPrevious = at == index_.begin() || Compare()((*std::prev(at))->first, key);
    const bool beforeHint = at == index_.end() || !Compare()((*at)->first, key);
    return afterPrevious && beforeHint ? at : LowerBound(key);
  }
  // Puts item, already built, at its place unless its key is there: then item is dropped.
  std::pair<iterator, bool> Keep(typename Index::iterator at, value_type* item) {
    if (IsAt(at, item->first)) {
      Destroy(item);
      return {iterator(at), false};
    }
    return {iterator(index_.insert(at, item)), true};
  }
  template <class K, class... Args>
  std::pair<iterator, bool> TryPlace(typename Index::iterator at, K&& key, Args&&... args) {
    if (IsAt(at, key)) return {iterator(at), false};
    const difference_type offset = at - index_.begin();
    value_type* item =
        Construct(std::piecewise_construct, std::forward_as_tuple(std::forward<K>(key)),
                  std::forward_as_tuple(std::forward<Args>(args)...));
    return {iterator(index_.insert(index_.begin() + offset, item)), true};
  }
  template <class V>
  static std::pair<iterator, bool> Assign(std::pair<iterator, bool> placed, V&& value) {
    if (!placed.second) placed.first->second = std::forward<V>(value);
    return placed;
  }

  // Mutable: a map with deferred entries makes them when a const member first reaches one.
  mutable Index index_;
  mutable Block* blocks_ = nullptr;
  void* freeSlots_ = nullptr;
  // The deferred entries in key order, after their count, in a block of their own; null when
  // there are none.
  struct DeferredEntry {
    std::string_view key;
    std::string_view value;
  };
  struct Deferred {
    size_type count;
    size_type capacity;
    DeferredEntry* Entries() { return reinterpret_cast<DeferredEntry*>(this + 1); }
    const DeferredEntry* Entries() const {
      return reinterpret_cast<const DeferredEntry*>(this + 1);
    }
  };
  mutable Deferred* deferred_ = nullptr;
};
