// The real backend's sound buffers on OpenAL Soft. Each device has its own
// context, made current on the calling thread only for the length of a call
// (so it never disturbs the sound mixer's context); a buffer is a source
// with its own OpenAL buffer (shared with its duplicates); a streaming
// buffer is a source fed a queue of one OpenAL buffer per block, whose
// played-out blocks a watcher thread collects and reports in ring order.
#pragma once

#include "platform/sound_buffers.h"

namespace platform::openal {

SoundBufferSystem& SoundBufferSystemInstance();

}  // namespace platform::openal
