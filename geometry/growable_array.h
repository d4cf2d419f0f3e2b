#pragma once

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <type_traits>
#include <utility>

#include "geometry/memory.h"

// The bytes of `count` items of `itemSize` bytes each (at least 1), in
// `bytes`; false when count is negative or the product does not fit Size.
// Size is std::size_t for the arrays, narrower where a test shows how a
// 32-bit one would wrap.
template <class Size>
bool blockBytes(Size itemSize, int count, Size& bytes) {
  if (count < 0 || static_cast<std::uintmax_t>(count) > std::numeric_limits<Size>::max() / itemSize) {
    return false;
  }
  bytes = static_cast<Size>(itemSize * static_cast<Size>(count));
  return true;
}

// A growable array that never throws: storage comes from memory::allocate,
// and a call that cannot be carried out says so (append, insert and copyFrom
// return false, reserve leaves the capacity below the request) and leaves the
// array as it was. Nothing copies an array implicitly, since a copy
// constructor could not report that it came out short: copyFrom does, and
// items are copied by their own copy constructor or, for types that hold
// arrays, by a copyFrom of their own.
template <class T>
class GrowableArray {
 public:
  GrowableArray() = default;

  GrowableArray(const GrowableArray&) = delete;
  GrowableArray& operator=(const GrowableArray&) = delete;

  GrowableArray(GrowableArray&& other) noexcept
      : items_(std::exchange(other.items_, nullptr)),
        count_(std::exchange(other.count_, 0)),
        capacity_(std::exchange(other.capacity_, 0)) {}

  GrowableArray& operator=(GrowableArray&& other) noexcept {
    if (this != &other) {
      clear();
      items_ = std::exchange(other.items_, nullptr);
      count_ = std::exchange(other.count_, 0);
      capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
  }

  ~GrowableArray() { clear(); }

  int size() const { return count_; }
  int capacity() const { return capacity_; }

  T& operator[](int i) { return items_[i]; }
  const T& operator[](int i) const { return items_[i]; }
  T* begin() { return items_; }
  T* end() { return items_ + count_; }
  const T* begin() const { return items_; }
  const T* end() const { return items_ + count_; }

  // Makes this array a copy of `other`, in a block just large enough. False,
  // with the array as it was, when the room or an item's own copy cannot be had.
  bool copyFrom(const GrowableArray& other) {
    GrowableArray copy;
    copy.reserve(other.count_);
    if (copy.capacity_ < other.count_ || !copy.insert(0, other.items_, other.count_)) {
      return false;
    }
    *this = std::move(copy);
    return true;
  }

  // Makes room for at least n items; the capacity afterwards tells whether
  // the room could be had.
  void reserve(int n) {
    if (n <= capacity_) {
      return;
    }
    if (T* items = allocateItems(n)) {
      adopt(items, n);
    }
  }

  // False, with the array as it was, also when the item's own copy could not
  // get the room it needs.
  bool append(const T& item) { return insert(count_, &item, 1); }

  bool append(T&& item) {
    if (!hasRoomInAnIntFor(1)) {
      return false;
    }
    int capacity = capacity_;
    T* fresh = nullptr;
    if (count_ == capacity_) {
      fresh = allocateRoomFor(count_ + 1, capacity);
      if (fresh == nullptr) {
        return false;
      }
    }
    // Moved before the old block goes: the item may be one of this array's own.
    new ((fresh != nullptr ? fresh : items_) + count_) T(std::move(item));
    if (fresh != nullptr) {
      adopt(fresh, capacity);
    }
    ++count_;
    return true;
  }

  // Inserts the `count` items starting at `first` before index `position`.
  // They may lie in this array itself. False, with the array as it was, when
  // position is outside 0..size(), count is negative, there is no room for
  // the items or one of their copies comes out short.
  bool insert(int position, const T* first, int count) {
    if (position < 0 || position > count_ || !hasRoomInAnIntFor(count)) {
      return false;
    }
    int capacity = capacity_;
    T* fresh = nullptr;
    if (count_ + count > capacity_) {
      fresh = allocateRoomFor(count_ + count, capacity);
      if (fresh == nullptr) {
        return false;
      }
    }
    // The copies go behind the present items, in the new block when there is
    // one, while the old block, which `first` may point into, still stands.
    T* tail = (fresh != nullptr ? fresh : items_) + count_;
    for (int i = 0; i < count; ++i) {
      if (!placeCopy(tail + i, first[i])) {
        destroy(tail, i);
        memory::release(fresh);
        return false;
      }
    }
    if (fresh != nullptr) {
      adopt(fresh, capacity);
    }
    const int oldCount = count_;
    count_ += count;
    std::rotate(items_ + position, items_ + oldCount, items_ + count_);
    return true;
  }

  // Destroys the items and releases the storage.
  void clear() {
    destroy(items_, count_);
    memory::release(items_);
    items_ = nullptr;
    count_ = 0;
    capacity_ = 0;
  }

 private:
  // Whether `count` more items, count not negative, keep the size an int.
  bool hasRoomInAnIntFor(int count) const { return count >= 0 && count <= INT_MAX - count_; }

  static T* allocateItems(int n) {
    std::size_t bytes = 0;
    return blockBytes(sizeof(T), n, bytes) ? static_cast<T*>(memory::allocate(bytes)) : nullptr;
  }

  static void destroy(T* items, int n) {
    for (int i = 0; i < n; ++i) {
      items[i].~T();
    }
  }

  // Copies `item` into the raw slot `where`; false, with the slot left raw,
  // when the copy cannot get the room it needs.
  static bool placeCopy(T* where, const T& item) {
    if constexpr (std::is_copy_constructible_v<T>) {
      new (where) T(item);
      return true;
    } else {
      new (where) T();
      if (where->copyFrom(item)) {
        return true;
      }
      where->~T();
      return false;
    }
  }

  // A block for at least n items, its size in `capacity`; null when none can
  // be had. It doubles, from room for 4, so that filling an array one item at
  // a time costs few allocations; when twice the room is not to be had, the
  // room asked for may still be.
  T* allocateRoomFor(int n, int& capacity) const {
    const int doubled = capacity_ < 4 ? 4 : (capacity_ > INT_MAX / 2 ? INT_MAX : capacity_ * 2);
    capacity = std::max(n, doubled);
    T* block = allocateItems(capacity);
    if (block == nullptr && capacity > n) {
      capacity = n;
      block = allocateItems(capacity);
    }
    return block;
  }

  // Moves the items into `items`, a block for `capacity` of them, and
  // releases the old block.
  void adopt(T* items, int capacity) {
    for (int i = 0; i < count_; ++i) {
      new (items + i) T(std::move(items_[i]));
    }
    destroy(items_, count_);
    memory::release(items_);
    items_ = items;
    capacity_ = capacity;
  }

  T* items_ = nullptr;
  int count_ = 0;
  int capacity_ = 0;
};
