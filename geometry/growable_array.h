#pragma once

#include <algorithm>
#include <new>
#include <utility>

#include "geometry/memory.h"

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
      new (items_ + count_++) T(item);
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
    void* block = memory::allocate(sizeof(T) * static_cast<std::size_t>(n));
    if (block == nullptr) {
      return;
    }
    T* items = static_cast<T*>(block);
    for (int i = 0; i < count_; ++i) {
      new (items + i) T(std::move(items_[i]));
      items_[i].~T();
    }
    memory::release(items_);
    items_ = items;
    capacity_ = n;
  }

  bool append(const T& item) {
    if (!makeRoomFor(count_ + 1)) {
      return false;
    }
    new (items_ + count_++) T(item);
    return true;
  }

  bool append(T&& item) {
    if (!makeRoomFor(count_ + 1)) {
      return false;
    }
    new (items_ + count_++) T(std::move(item));
    return true;
  }

  // Inserts the `count` items starting at `first` before index `position`.
  bool insert(int position, const T* first, int count) {
    if (!makeRoomFor(count_ + count)) {
      return false;
    }
    const int oldCount = count_;
    for (int i = 0; i < count; ++i) {
      new (items_ + count_++) T(first[i]);
    }
    std::rotate(items_ + position, items_ + oldCount, items_ + count_);
    return true;
  }

  // Destroys the items and releases the storage.
  void clear() {
    for (int i = 0; i < count_; ++i) {
      items_[i].~T();
    }
    memory::release(items_);
    items_ = nullptr;
    count_ = 0;
    capacity_ = 0;
  }

 private:
  // Grows by doubling, from room for 4, so that filling an array one item at
  // a time costs few allocations.
  bool makeRoomFor(int n) {
    if (n <= capacity_) {
      return true;
    }
    reserve(std::max(n, capacity_ < 4 ? 4 : capacity_ * 2));
    return n <= capacity_;
  }

  T* items_ = nullptr;
  int count_ = 0;
  int capacity_ = 0;
};
