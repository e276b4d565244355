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
  // Called by a loop that waits for the count to move on: a real clock lets
  // the machine's other threads run; a clock that moves by reads or frames
  // has nothing to wait for.
  virtual void Idle() {}
  // Called by a loop that reads the count until it passes `count`: a clock
  // that moves only by reads or frames may move there at once; a real one
  // (and the fake one, which tests move by hand) ignores it.
  virtual void Await(uint64_t count) { (void)count; }
};

}  // namespace platform
