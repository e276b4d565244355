#include "tools/testing/allocation_watch.h"

#include <atomic>

// The sanitizer's hook interface; absent (null) in a build without it.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onAllocate)(const volatile void*, size_t),
                                                         void (*onFree)(const volatile void*))
    __attribute__((weak));

namespace {

std::atomic<int> g_watches{0};
std::atomic<size_t> g_largest{0};

void NoteAllocation(const volatile void*, size_t size) {
  if (g_watches.load(std::memory_order_relaxed) == 0) return;
  size_t seen = g_largest.load(std::memory_order_relaxed);
  while (size > seen && !g_largest.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
  }
}

void NoteFree(const volatile void*) {}

// Hooks stay for the life of the process, so they are installed once.
bool Installed() {
  static const bool installed =
      __sanitizer_install_malloc_and_free_hooks && __sanitizer_install_malloc_and_free_hooks(&NoteAllocation, &NoteFree);
  return installed;
}

}  // namespace

AllocationWatch::AllocationWatch() {
  Installed();
  g_largest = 0;
  ++g_watches;
}

AllocationWatch::~AllocationWatch() { --g_watches; }

bool AllocationWatch::Available() { return Installed(); }

size_t AllocationWatch::Largest() const { return g_largest.load(); }
