// What every fuzz program runs on: the fake platform, as the replay tests
// do (no window, sound device or system fonts is ever opened, so nothing
// they keep for the process shows as a leak), with its debug output
// dropped, so that the game's debug lines neither fill the fuzz logs nor
// pile up in the fake's record over millions of inputs.
#include "platform/debug_output.h"
#include "platform/fake/fake_platform.h"

namespace {

class DroppedDebugOutput final : public platform::DebugOutput {
 public:
  void Write(const char*) override {}
};

}  // namespace

// libFuzzer calls it once, before the first input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static DroppedDebugOutput dropped;
  platform::fake::Use().debug = &dropped;
  return 0;
}
