// Tests of the real sound backend without a sound card: OpenAL's loopback
// device renders the session into memory, the same samples on every run.
#pragma once

namespace platform::openal::testing {

// The next sessions of the sdl backend's mixer render stereo float samples
// at `rate` Hz into memory; 0 goes back to the audio device.
void UseLoopbackOutput(int rate);
// Renders `frames` frames (2 × frames floats, left then right) of the open
// loopback session; false without one.
bool RenderLoopback(float* out, int frames);

}  // namespace platform::openal::testing
