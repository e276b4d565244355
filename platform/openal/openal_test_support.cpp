// Loopback rendering for the tests of the real sound backend.
#include "platform/openal/openal_test_support.h"

#include "platform/openal/openal_sound_mixer.h"

namespace platform::openal::testing {

void UseLoopbackOutput(int rate) { SoundMixerInstance().UseLoopback(rate); }
bool RenderLoopback(float* out, int frames) { return SoundMixerInstance().RenderLoopback(out, frames); }

}  // namespace platform::openal::testing
