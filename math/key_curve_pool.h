// Pools of reusable arrays for the key curves: curves rebuilt every frame
// take and give back buffers without allocating once the pools are warm.
// Buffers are handed out best-fit and only freed when the program exits.
#pragma once

#include <cstdint>

template <typename T>
class BufferPool {
 public:
  explicit BufferPool(bool zeroFill) : zeroFill_(zeroFill) {}
  BufferPool(const BufferPool&) = delete;
  BufferPool& operator=(const BufferPool&) = delete;
  ~BufferPool() {
    while (head_ != nullptr) {
      Node* next = head_->next;
      delete[] head_->buffer;
      delete head_;
      head_ = next;
    }
  }

  // The free buffer with the smallest capacity of at least n (the most
  // recently created on a tie), contents unchanged; otherwise a new buffer
  // of exactly n elements (zero-filled when the pool says so).
  T* Get(uint32_t n) {
    Node* best = nullptr;
    for (Node* node = head_; node != nullptr; node = node->next) {
      if (node->inUse || node->capacity < n) continue;
      if (best == nullptr || node->capacity < best->capacity) best = node;
    }
    if (best == nullptr) {
      best = new Node{zeroFill_ ? new T[n]() : new T[n], n, false, head_};
      head_ = best;
      ++count_;
    }
    best->inUse = true;
    return best->buffer;
  }

  // Giving a buffer back only marks it free.
  void GiveBack(const T* buffer) {
    if (Node* node = Find(buffer)) node->inUse = false;
  }

  // The capacity of a pool buffer (0 for a pointer the pool does not hold).
  uint32_t Capacity(const T* buffer) const {
    const Node* node = Find(buffer);
    return node != nullptr ? node->capacity : 0;
  }
  uint32_t NodeCount() const { return count_; }
  // Buffers handed out and not given back.
  uint32_t InUseCount() const {
    uint32_t n = 0;
    for (const Node* node = head_; node != nullptr; node = node->next) n += node->inUse ? 1 : 0;
    return n;
  }

 private:
  struct Node {
    T* buffer;
    uint32_t capacity;
    bool inUse;
    Node* next;
  };
  Node* Find(const T* buffer) const {
    if (buffer == nullptr) return nullptr;
    for (Node* node = head_; node != nullptr; node = node->next) {
      if (node->buffer == buffer) return node;
    }
    return nullptr;
  }

  Node* head_ = nullptr;
  uint32_t count_ = 0;
  bool zeroFill_;
};
