// The fake backend's sound: a mixer that records every call and keeps each
// channel's state for tests, ends plays when a test says so, and a volume
// mixer table the tests can script. KVX_FAKE_SOUND_LOG=FILE also appends the
// call log to FILE (end-to-end runs of the game).
#pragma once

#include "platform/sound_mixer.h"
#include "platform/table_volume_mixer.h"

#include <string>
#include <vector>

namespace platform::fake {

struct FakeSoundChannel {
  bool playing = false;
  bool paused = false;
  WaveId wave = 0;
  int count = 0;
  uint32_t userValue = 0;
  int volume = 0;
  int frequency = 0;  // 0: the wave's own rate
  bool relative = false;  // placed around the listener
  SoundVec position;
  PolarPosition polar;
  DistanceMapping mapping;
  SoundCone cone;
  float reverbMix = 0.0f;
};

// Calls in order, e.g. "OpenSession rate=22050 channels=32 output=0 device=",
// "CreateWave 3 datas/sound/menus/Trevix.wav 22050Hz 1ch 16bit 44100",
// "SetVolume 0 11468", "Play 0 datas/sound/menus/Trevix.wav count=1 user=4",
// "Stop 0", "SetOutputGain 0.8".
const std::vector<std::string>& SoundCalls();
void ClearSoundCalls();
// The calls that begin with `prefix`.
std::vector<std::string> SoundCallsStartingWith(const std::string& prefix);

FakeSoundChannel SoundChannelState(int channel);
bool SoundSessionOpen();
float SoundOutputGain();
// The name a wave was created with; empty for no live wave.
std::string SoundWaveName(WaveId wave);
int LiveWaveCount();

// The play on `channel` ends now, as if its last sample had been played:
// its end event is queued. Nothing when the channel is not playing.
void EndSoundPlay(int channel);

// No output device: sessions do not open and the volume mixer has no
// device (the game runs silent).
void SetSoundDeviceAvailable(bool available);
void SetSoundDevices(std::vector<SoundDevice> devices);
// The next `times` calls of `call` fail ("OpenSession", "CreateWave",
// "Activate"; Activate then answers error code 5).
void FailSoundCall(const std::string& call, int times = 1);

// The volume mixer the fake backend offers (by default one device with
// speakers and wave out, 0..65535 at full).
TableVolumeMixer& FakeVolumeMixerTable();

}  // namespace platform::fake
