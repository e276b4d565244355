// The holder of one array from a BufferPool (math/key_curve_pool.h): the
// draw styles take their per-vertex and per-face arrays through it, so an
// array goes back to its pool when the style that took it is destroyed or
// lets it go, and is kept from frame to frame while it still fits.
#pragma once

#include "math/key_curve_pool.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

template <typename T>
class PooledArray {
 public:
  PooledArray() = default;
  ~PooledArray() { Release(); }
  PooledArray(PooledArray&& other) noexcept { Swap(other); }
  PooledArray& operator=(PooledArray&& other) noexcept {
    if (this != &other) {
      Release();
      Swap(other);
    }
    return *this;
  }
  PooledArray(const PooledArray&) = delete;
  PooledArray& operator=(const PooledArray&) = delete;

  // Holds `size` elements of `pool`: the array it has when that one is of
  // `pool` and large enough, else (its own given back) the pool's smallest
  // free array that fits or a new one. The contents are those the array
  // was left with.
  void Take(BufferPool<T>& pool, size_t size) {
    if (data_ && (pool_ != &pool || capacity_ < size)) Release();
    if (!data_ && size > 0) {
      pool_ = &pool;
      data_ = pool.Get(uint32_t(size));
      capacity_ = pool.Capacity(data_);
    }
    size_ = data_ ? size : 0;
  }
  // Take, then every element set to `value`.
  void Assign(BufferPool<T>& pool, size_t size, const T& value) {
    Take(pool, size);
    std::fill(begin(), end(), value);
  }
  // Gives the array back (only marked free in its pool); the holder is
  // left empty.
  void Release() {
    if (data_) pool_->GiveBack(data_);
    pool_ = nullptr;
    data_ = nullptr;
    size_ = capacity_ = 0;
  }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  size_t capacity() const { return capacity_; }
  T* data() { return data_; }
  const T* data() const { return data_; }
  T& operator[](size_t i) { return data_[i]; }
  const T& operator[](size_t i) const { return data_[i]; }
  T* begin() { return data_; }
  T* end() { return data_ + size_; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + size_; }

 private:
  void Swap(PooledArray& other) {
    std::swap(pool_, other.pool_);
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
  }

  BufferPool<T>* pool_ = nullptr;
  T* data_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
};
