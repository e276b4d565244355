// A node of the pools of pointer arrays that the character draw effects and
// the exploding-mesh effect keep: each node owns one array, sized once when
// it is made, and is marked in use while an effect holds it, so that the
// effects reuse arrays instead of allocating per frame.
#pragma once

#include <cstdint>
#include <memory>

struct PooledPtrArrayNode {
  // Owns a new array of `count` pointers, left unset for the user to fill;
  // not in use, not linked. A negative count gives an empty array.
  explicit PooledPtrArrayNode(int32_t count)
      : array(std::make_unique_for_overwrite<void*[]>(count > 0 ? count : 0)), count(count > 0 ? count : 0) {}

  std::unique_ptr<void*[]> array;
  int32_t count = 0;
  int32_t inUse = 0;
  PooledPtrArrayNode* next = nullptr;
};
