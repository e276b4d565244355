// A palette whose entries live in plain memory: both backends keep their
// palettes this way (OpenGL draws no palette-indexed surface), so that the
// entries set can be read back.
#pragma once

#include "platform/surface.h"

#include <cstdint>
#include <vector>

namespace platform {

class MemoryPalette : public Palette {
 public:
  // `entryCount` entries, all zero.
  explicit MemoryPalette(uint32_t entryCount) : entries_(size_t(entryCount) * 4, 0) {}

  Result SetEntries(uint32_t first, uint32_t count, const uint8_t* entries) override;
  Result GetEntries(uint32_t first, uint32_t count, uint8_t* entries) override;

  uint32_t EntryCount() const { return static_cast<uint32_t>(entries_.size() / 4); }

 private:
  bool InRange(uint32_t first, uint32_t count) const;

  std::vector<uint8_t> entries_;
};

}  // namespace platform
