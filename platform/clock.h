// The monotonic time source behind the game's clock.
#pragma once

#include <cstdint>

namespace platform {

class Clock {
 public:
  virtual ~Clock() = default;
  // A monotonic count that never goes backwards.
  virtual uint64_t Counter() = 0;
  // Counts per second of Counter(); never 0.
  virtual uint64_t Frequency() = 0;
};

}  // namespace platform
