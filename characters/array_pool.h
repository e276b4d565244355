// Reusable arrays for per-frame drawing work. The draw styles need arrays
// sized by a mesh (colours, weights, positions, face bytes) every frame;
// a pool keeps every array it ever made and hands a free one back out, so
// once a level has been drawn for a moment no frame allocates.
//
// A request takes the free array of the smallest capacity that holds the
// requested size, or makes a new one of exactly that size at the head of
// the pool. Giving an array back only marks it free. A holder keeps its
// array from request to request while it still fits, and gives it back
// when it is destroyed or released.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <utility>

template <typename T>
class ArrayPool;

// One array of a pool.
template <typename T>
struct PoolBuffer {
  PoolBuffer(size_t size, ArrayPool<T>* owner) : data(new T[size]()), capacity(size), pool(owner) {}
  std::unique_ptr<T[]> data;
  size_t capacity;
  bool inUse = false;
  // Null once the pool has gone while a holder still had the array: the
  // holder then deletes it when it lets it go.
  ArrayPool<T>* pool;
  PoolBuffer* next = nullptr;
};

// The holder of one pooled array: `size()` elements, contents kept from
// the array's previous use until written.
template <typename T>
class PooledArray {
 public:
  PooledArray() = default;
  ~PooledArray() { Release(); }
  PooledArray(PooledArray&& other) noexcept
      : buffer_(std::exchange(other.buffer_, nullptr)), size_(std::exchange(other.size_, 0)) {}
  PooledArray& operator=(PooledArray&& other) noexcept {
    if (this != &other) {
      Release();
      buffer_ = std::exchange(other.buffer_, nullptr);
      size_ = std::exchange(other.size_, 0);
    }
    return *this;
  }
  PooledArray(const PooledArray&) = delete;
  PooledArray& operator=(const PooledArray&) = delete;

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  size_t capacity() const { return buffer_ ? buffer_->capacity : 0; }
  T* data() { return buffer_ ? buffer_->data.get() : nullptr; }
  const T* data() const { return buffer_ ? buffer_->data.get() : nullptr; }
  T& operator[](size_t i) { return buffer_->data[i]; }
  const T& operator[](size_t i) const { return buffer_->data[i]; }
  T* begin() { return data(); }
  T* end() { return data() + size_; }
  const T* begin() const { return data(); }
  const T* end() const { return data() + size_; }
  // The pool array held, for checks; null when none.
  const PoolBuffer<T>* buffer() const { return buffer_; }

  // Gives the array back (marked free for the next request); the holder
  // is left empty.
  void Release() {
    if (!buffer_) return;
    if (buffer_->pool) {
      buffer_->inUse = false;
    } else {
      delete buffer_;
    }
    buffer_ = nullptr;
    size_ = 0;
  }

 private:
  friend class ArrayPool<T>;
  PoolBuffer<T>* buffer_ = nullptr;
  size_t size_ = 0;
};

template <typename T>
class ArrayPool {
 public:
  ArrayPool() = default;
  // Deletes the free arrays; one still held goes with its holder.
  ~ArrayPool() {
    while (head_) {
      PoolBuffer<T>* next = head_->next;
      if (head_->inUse) {
        head_->pool = nullptr;
        head_->next = nullptr;
      } else {
        delete head_;
      }
      head_ = next;
    }
  }
  ArrayPool(const ArrayPool&) = delete;
  ArrayPool& operator=(const ArrayPool&) = delete;

  // Makes `array` hold `size` elements: the array it has when that one is
  // of this pool and large enough, else (its own given back) a pooled one.
  void Take(PooledArray<T>& array, size_t size) {
    if (array.buffer_ && (array.buffer_->pool != this || array.buffer_->capacity < size)) array.Release();
    if (!array.buffer_ && size > 0) {
      PoolBuffer<T>* b = FindFreePoolBuffer(size);
      if (!b) {
        b = new PoolBuffer<T>(size, this);
        b->next = head_;
        head_ = b;
        ++count_;
      }
      b->inUse = true;
      array.buffer_ = b;
    }
    array.size_ = array.buffer_ ? size : 0;
  }
  // Take, then every element set to `value`.
  void Assign(PooledArray<T>& array, size_t size, const T& value) {
    Take(array, size);
    std::fill(array.begin(), array.end(), value);
  }

  // The free array of the smallest capacity of at least `size`; the first
  // from the head among equals; null when none.
  PoolBuffer<T>* FindFreePoolBuffer(size_t size) const {
    PoolBuffer<T>* best = nullptr;
    for (PoolBuffer<T>* b = head_; b; b = b->next)
      if (!b->inUse && b->capacity >= size && (!best || b->capacity < best->capacity)) best = b;
    return best;
  }

  const PoolBuffer<T>* head() const { return head_; }
  // Arrays made, free or held.
  int count() const { return count_; }
  int inUseCount() const {
    int n = 0;
    for (const PoolBuffer<T>* b = head_; b; b = b->next) n += b->inUse ? 1 : 0;
    return n;
  }

 private:
  PoolBuffer<T>* head_ = nullptr;
  int count_ = 0;
};
