// Palettes kept in plain memory; see memory_palette.h.
#include "platform/memory_palette.h"

#include <cstring>

namespace platform {

bool MemoryPalette::InRange(uint32_t first, uint32_t count) const {
  // The sum is made in 64 bits: first 0xFFFFFFFF with count 2 would wrap to 1 in 32 bits and pass.
  // A count of 0 is accepted up to first == EntryCount().
  return uint64_t(first) + count <= EntryCount();
}

Result MemoryPalette::SetEntries(uint32_t first, uint32_t count, const uint8_t* entries) {
  if (!entries || !InRange(first, count)) return DDERR_INVALIDPARAMS;
  // An entry takes four bytes, so entry 10 starts at byte 40.
  std::memcpy(entries_.data() + size_t(first) * 4, entries, size_t(count) * 4);
  return DD_OK;
}

Result MemoryPalette::GetEntries(uint32_t first, uint32_t count, uint8_t* entries) {
  if (!entries || !InRange(first, count)) return DDERR_INVALIDPARAMS;
  std::memcpy(entries, entries_.data() + size_t(first) * 4, size_t(count) * 4);
  return DD_OK;
}

}  // namespace platform
