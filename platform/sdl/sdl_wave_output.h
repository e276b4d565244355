// Wave output of the real backend on SDL2's audio device, and its periodic
// timers.
#pragma once

#include "platform/wave_output.h"

namespace platform::sdl {

WaveOutput& WaveOutputInstance();

}  // namespace platform::sdl
