// The fake backend's sound buffers: every call recorded, each buffer's
// bytes and settings kept for tests, plays that end when a test says so,
// and streaming buffers whose blocks a test plays out one at a time.
#pragma once

#include "platform/sound_buffers.h"

#include <string>
#include <vector>

namespace platform::fake {

struct FakeSoundBufferState {
  int id = 0;  // creation order from 1; duplicates get their own
  uint32_t flags = 0;
  uint32_t size = 0;
  PcmFormat format;
  bool playing = false;
  bool looping = false;
  bool lost = false;
  int32_t volume = 0;
  int32_t pan = 0;
  uint32_t frequency = 0;
  uint32_t position = 0;
  std::vector<uint8_t> bytes;
};

// Ids count from 1 again after Reset() when no buffer is left.
// Calls in order, e.g. "CreateDevice ''", "CreateBuffer #2 flags=0x100e2
// size=10000 22050Hz 2ch 16bit", "Write #2 0 10000", "Play #2 loop=0",
// "Duplicate #2 -> #3", "SetVolume #2 -602", "SetPan #2 309", "Stop #2",
// "SetListener ...", "SetFormat #1 22050Hz 2ch 16bit", "Release #3".
std::vector<std::string> SoundBufferCalls();
void ClearSoundBufferCalls();
// The state of a live buffer (id 0 when there is none of that id).
FakeSoundBufferState SoundBufferState(int id);
int LiveSoundBufferCount();

// Every playing buffer that does not loop reaches its end.
void EndSoundBufferPlays();
// Every live buffer is lost until restored.
void LoseSoundBuffers();
// The streaming buffer that plays plays out its next block; returns the
// block's index (-1 when none plays) once the stream's thread has taken
// the report and waits for the next one, or the buffer stopped.
int CompleteSoundBlock();

void SetSoundBufferDevices(std::vector<SoundDevice> devices);
void SetSoundDeviceCaps(SoundDeviceCaps caps);
// The next `times` calls of `call` ("CreateDevice", "SetCooperativeLevel",
// "CreateBuffer", "Duplicate", "Play", "SetFormat", "Write") answer `code`.
void FailSoundBufferCall(const std::string& call, int32_t code, int times = 1);

void ResetSoundBuffers();
SoundBufferSystem& FakeSoundBufferSystem();

}  // namespace platform::fake
