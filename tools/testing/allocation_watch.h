// Test support: the largest single allocation made, on any thread, while a
// watch is on, as AddressSanitizer reports every allocation to a hook. A
// test shows with it that code never allocates what a damaged file merely
// claims where the code runs threads of its own (a child with little
// address space, address_space_limit.h, leaves them too little room).
// Without the sanitizer nothing is seen: Available() is false.
#pragma once

#include <cstddef>

class AllocationWatch {
 public:
  AllocationWatch();
  ~AllocationWatch();
  AllocationWatch(const AllocationWatch&) = delete;
  AllocationWatch& operator=(const AllocationWatch&) = delete;

  static bool Available();
  // The largest allocation since the watch began, in bytes.
  size_t Largest() const;
};
