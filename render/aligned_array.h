// The renderer's 64-byte-aligned working arrays (the SIMD kernels read them
// a cache line at a time). An array made here keeps the address of the block
// actually allocated just past its last element (at element number
// `capacity`), which is where AlignedFree finds it again; so freeing needs
// the array and its capacity, nothing else.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

inline constexpr size_t kRendererArrayAlignment = 64;

// `capacity` elements, each a copy of `fill`; null for capacity 0. Running
// out of memory ends the game like any failed allocation.
template <class T>
T* AlignedAlloc(size_t capacity, const T& fill = T{}) {
  if (capacity == 0) return nullptr;
  const size_t bytes = capacity * sizeof(T) + sizeof(void*) + kRendererArrayAlignment - 1;
  // Through operator new, so that the heap counts of the benchmarks see it.
  void* block = ::operator new(bytes);
  const uintptr_t start = (reinterpret_cast<uintptr_t>(block) + kRendererArrayAlignment - 1) &
                          ~uintptr_t{kRendererArrayAlignment - 1};
  T* array = reinterpret_cast<T*>(start);
  std::memcpy(reinterpret_cast<unsigned char*>(array + capacity), &block, sizeof block);
  std::uninitialized_fill_n(array, capacity, fill);
  return array;
}

// Frees an array made by AlignedAlloc with that capacity; null frees nothing.
template <class T>
void AlignedFree(T* array, size_t capacity) {
  if (!array) return;
  std::destroy_n(array, capacity);
  void* block;
  std::memcpy(&block, reinterpret_cast<const unsigned char*>(array + capacity), sizeof block);
  ::operator delete(block);
}

// A growable aligned array {start, finish, limit} (in use: start..finish);
// the saved block address sits at limit.
template <class T>
struct AlignedVector {
  AlignedVector() = default;
  AlignedVector(const AlignedVector&) = delete;
  AlignedVector& operator=(const AlignedVector&) = delete;
  ~AlignedVector() { Free(); }

  // Replaces the storage by `capacity` default elements, none in use.
  void Allocate(size_t capacity) {
    Free();
    start = AlignedAlloc<T>(capacity);
    finish = start;
    limit = start + capacity;
  }
  void Free() {
    AlignedFree(start, Capacity());
    start = finish = limit = nullptr;
  }
  // Appends, doubling the storage when it is full.
  void PushBack(const T& value) {
    if (finish == limit) {
      const size_t used = Size();
      const size_t capacity = used ? used * 2 : 8;
      T* grown = AlignedAlloc<T>(capacity);
      std::copy(start, finish, grown);
      AlignedFree(start, Capacity());
      start = grown;
      finish = grown + used;
      limit = grown + capacity;
    }
    *finish++ = value;
  }
  void Clear() { finish = start; }
  size_t Size() const { return static_cast<size_t>(finish - start); }
  size_t Capacity() const { return static_cast<size_t>(limit - start); }
  bool Empty() const { return finish == start; }
  T& operator[](size_t i) { return start[i]; }
  const T& operator[](size_t i) const { return start[i]; }
  T* begin() { return start; }
  T* end() { return finish; }
  const T* begin() const { return start; }
  const T* end() const { return finish; }

  T* start = nullptr;
  T* finish = nullptr;
  T* limit = nullptr;
};
