// The real backend's 3D sound channels on OpenAL Soft: a device and a
// context per session (closed with it, so that a movie can take the audio
// device), one source per channel, one buffer per wave. Gain is the volume
// over 32767, pitch the frequency over the wave's rate; the distance mapping
// gives each source its reference and maximum distance under a linear,
// clamped roll-off (full volume up to the minimum distance, falling to
// nothing at the maximum); polar places are listener-relative sources. The
// game's left-handed space becomes OpenAL's right-handed one by turning z
// round (and x as well when the speakers are flipped). Plays that end are found
// by a watcher thread, which queues their end events for the game thread.
#pragma once

#include "platform/openal/openal_reverb.h"
#include "platform/sound_mixer.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace platform::openal {

class OpenAlSoundMixer final : public SoundMixer {
 public:
  OpenAlSoundMixer() = default;
  ~OpenAlSoundMixer() override { CloseSession(); }

  std::vector<SoundDevice> Devices() override;
  bool OutputAvailable() override;
  bool OpenSession(const SoundSessionConfig& config) override;
  void CloseSession() override;
  int Activate(bool active) override;
  std::string ErrorText(int code) override;

  void SetOutputGain(float gain) override;
  void SetSpeakerPlacement(int placement) override;
  void SetSpeakerFlip(bool flip) override;
  void SetReverb(bool on) override;
  void SetReverbEnvironment(int environment) override;
  int ReverbEnvironment() override;
  void SetListener(const SoundVec& position, const SoundVec& front, const SoundVec& up) override;
  void SetSpeedOfSound(float unitsPerSecond) override;
  void SetRolloff(float factor) override;

  WaveId CreateWave(const WaveSamples& samples) override;
  void FreeWave(WaveId wave) override;

  void SetVolume(int channel, int volume) override;
  void SetFrequency(int channel, int hertz) override;
  void SetDistanceMapping(int channel, const DistanceMapping& mapping) override;
  void SetCone(int channel, const SoundCone& cone) override;
  SoundCone Cone(int channel) override;
  void SetPosition(int channel, const SoundVec& position) override;
  void SetPolarPosition(int channel, const PolarPosition& position) override;
  void SetReverbMix(int channel, float mix) override;
  void Play(int channel, WaveId wave, int count, uint32_t userValue) override;
  void Stop(int channel) override;
  void Pause(int channel) override;
  void Restart(int channel) override;
  bool TakeEndEvent(ChannelEnd* event) override;

  // Tests: sessions render into memory (stereo float at `rate` Hz) instead
  // of opening a device, when `rate` is above 0.
  void UseLoopback(int rate) { loopbackRate_ = rate; }
  bool RenderLoopback(float* out, int frames);

 private:
  struct Channel {
    unsigned source = 0;
    bool playing = false;
    bool paused = false;
    WaveId wave = 0;
    uint32_t userValue = 0;
    int pendingFrequency = -1;
    bool relative = true;
    SoundVec position;
    PolarPosition polar;
    SoundCone cone;
  };
  struct Wave {
    unsigned buffer = 0;
    uint32_t rate = 0;
  };

  bool OpenDevice(const SoundSessionConfig& config);
  void ResetDevice();
  void PlaceSource(const Channel& c);
  void ApplyListener();
  float Pitch(const Channel& c, int hertz) const;
  void EndPlay(int index);  // lock_ held
  void Watch();
  Channel* Find(int channel);

  std::mutex lock_;
  std::condition_variable wake_;
  std::thread watcher_;
  bool stopping_ = false;
  void* device_ = nullptr;   // ALCdevice
  void* context_ = nullptr;  // ALCcontext
  int loopbackRate_ = 0;
  int sampleRate_ = 22050;
  int placement_ = 0;
  bool flip_ = false;
  bool reverbOn_ = false;
  float rolloff_ = 1.0f;
  float outputGain_ = 1.0f;
  bool active_ = true;  // false: the window lost the focus, the output is silent
  float ListenerGain() const { return active_ ? outputGain_ : 0.0f; }
  SoundVec listenerPosition_, listenerFront_{0.0f, 0.0f, 1.0f}, listenerUp_{0.0f, 1.0f, 0.0f};
  OpenAlReverb reverb_;
  std::vector<Channel> channels_;
  std::map<WaveId, Wave> waves_;
  WaveId nextWave_ = 1;
  // End events waiting for the game thread: a ring that holds a few per
  // channel and grows only if the game stops taking them, so a play does
  // not allocate.
  std::vector<ChannelEnd> events_ = std::vector<ChannelEnd>(256);
  size_t eventHead_ = 0;
  size_t eventCount_ = 0;
  void PushEvent(const ChannelEnd& event);
};

// The sdl backend's sound mixer.
OpenAlSoundMixer& SoundMixerInstance();

}  // namespace platform::openal
