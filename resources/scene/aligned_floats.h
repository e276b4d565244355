// Zero-filled float storage whose start is 64-byte aligned, for the
// transposed vertex and plane groups the renderer's SIMD kernels read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

// Owns one block of floats obtained from aligned operator new and returned with the matching
// aligned delete. Changing the size means a new block: Assign frees the old one and zero-fills the
// next, so earlier contents and pointers from data() are lost. An empty store holds a null pointer
// and size 0.
class AlignedFloats {
 public:
  static constexpr std::size_t kAlignment = 64;

  AlignedFloats() = default;
  AlignedFloats(const AlignedFloats& other) { *this = other; }
  AlignedFloats& operator=(const AlignedFloats& other) {
    // Assign frees this object's block before the copy, so copying onto itself would lose the
    // source.
    if (this != &other) {
      Assign(other.size_);
      if (size_) std::memcpy(data_, other.data_, size_ * sizeof(float));
    }
    return *this;
  }
  ~AlignedFloats() { Free(); }

  // count zeros.
  void Assign(std::size_t count) {
    Free();
    if (count == 0) return;
    data_ = static_cast<float*>(::operator new(count * sizeof(float), std::align_val_t(kAlignment)));
    std::memset(data_, 0, count * sizeof(float));
    size_ = count;
  }
  void Clear() { Free(); }
  float* data() { return data_; }
  const float* data() const { return data_; }
  std::size_t size() const { return size_; }
  float& operator[](std::size_t i) { return data_[i]; }
  const float& operator[](std::size_t i) const { return data_[i]; }
  uint32_t Word(std::size_t i) const {
    uint32_t w;
    // Copies the bits without converting the value: 1.0f reads as 0x3F800000.
    std::memcpy(&w, data_ + i, 4);
    return w;
  }
  void SetWord(std::size_t i, uint32_t w) { std::memcpy(data_ + i, &w, 4); }

 private:
  void Free() {
    if (data_) ::operator delete(data_, std::align_val_t(kAlignment));
    data_ = nullptr;
    size_ = 0;
  }
  float* data_ = nullptr;
  std::size_t size_ = 0;
};
