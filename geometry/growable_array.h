#pragma once

#include <algorithm>
#include <climits>
#include <new>
#include <utility>

#include "geometry/memory.h"

template <class T>
class GrowableArray;

// Whether `copy`, just made from `original`, holds all of it. A copy cannot
// report that its storage could not be had, so a type whose copies can come
// out short says how to tell with an overload of its own.
template <class T>
bool isCompleteCopy(const T&, const T&) {
  return true;
}

// A copy that could not get room for the items is left empty.
template <class T>
bool isCompleteCopy(const GrowableArray<T>& copy, const GrowableArray<T>& original) {
  return copy.size() == original.size();
}

// A growable array that never throws: storage comes from memory::allocate,
// and when it cannot be had the operation reports it (append and insert
// return false, reserve leaves the capacity below the request, a copy is
// left empty) and the array keeps what it held.
template <class T>
class GrowableArray {
 public:
  GrowableArray() = default;

  GrowableArray(const GrowableArray& other) {
    reserve(other.count_);
    if (capacity_ < other.count_) {
      return;
    }
    for (const T& item : other) {
      if (!placeCopy(items_ + count_, item)) {
        clear();
        return;
      }
      ++count_;
    }
  }

  GrowableArray(GrowableArray&& other) noexcept
      : items_(std::exchange(other.items_, nullptr)),
        count_(std::exchange(other.count_, 0)),
        capacity_(std::exchange(other.capacity_, 0)) {}

  GrowableArray& operator=(GrowableArray other) noexcept {
    std::swap(items_, other.items_);
    std::swap(count_, other.count_);
    std::swap(capacity_, other.capacity_);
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
  // there is no room for them or one of their copies comes out short.
  bool insert(int position, const T* first, int count) {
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
  static T* allocateItems(int n) { return static_cast<T*>(memory::allocate(sizeof(T) * static_cast<std::size_t>(n))); }

  static void destroy(T* items, int n) {
    for (int i = 0; i < n; ++i) {
      items[i].~T();
    }
  }

  // Copies `item` into the raw slot `where`; a copy that came out short is
  // destroyed again and the slot left raw.
  static bool placeCopy(T* where, const T& item) {
    new (where) T(item);
    if (isCompleteCopy(*where, item)) {
      return true;
    }
    where->~T();
    return false;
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
