// 3D sound channels: what the game's sound manager needs of a positional
// mixer. A session of numbered channels plays waves (PCM the caller has
// decoded) a set number of times, placed in the world or around the
// listener, with volume, pitch, distance mapping, cone and reverb send per
// channel. Each play ends with one end event, also when it is stopped; the
// events are queued by whatever thread notices the end and taken by the
// game thread, which alone touches the game's records.
//
// Space: positions and directions are the game's, read as a left-handed
// frame in which the listener's front, up and right are given by SetListener
// (the game passes its y-down world with up (0, 1, 0): a sound on the
// camera's right is heard on the right).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct SoundVec {
  float x = 0.0f, y = 0.0f, z = 0.0f;
};

// One output device (the list stands where DirectSound enumerated its
// drivers).
struct SoundDevice {
  std::string id;           // what selects it in a session (the device name)
  std::string description;  // shown to people
  std::string module;
};

// Which output a session opens.
constexpr int kSoundOutputDefault = 0;
constexpr int kSoundOutputWaveOut = 1;  // the system's default output too
constexpr int kSoundOutputDevice = 2;   // the device named by deviceId

struct SoundSessionConfig {
  int sampleRate = 22050;
  int channelCount = 32;
  int output = kSoundOutputDefault;
  std::string deviceId;
};

// Speaker layouts; headphones render through HRTF where the device has it.
constexpr int kSpeakersTwo = 0;
constexpr int kSpeakersHeadphones = 1;
constexpr int kSpeakersFour = 3;
constexpr int kSpeakersFive = 4;

// Decoded samples for a wave: 8-bit unsigned or 16-bit signed little-endian
// PCM, interleaved. The mixer copies them; `name` is for logs only.
struct WaveSamples {
  uint32_t rate = 0;
  int channels = 0;
  int bits = 0;
  const uint8_t* data = nullptr;
  size_t size = 0;
  const char* name = "";
};

using WaveId = uint32_t;  // 0: none

// How a sound in the world fades with its distance from the listener: at
// full volume up to the minimum distance, then evenly (times the roll-off
// factor) down to silence at the maximum. The game's mappings rely on it:
// its weapons sound from 1 unit to 2000, heard from a camera behind the
// hero, and sounds that are never meant to carry stop at their maximum.
struct DistanceMapping {
  float minDistance = 1.0f;     // full volume up to here
  float maxDistance = 1000.0f;  // silent from here on
  float scale = 1.0f;           // world units are multiplied by it
};

struct SoundCone {
  SoundVec direction{0.0f, 1.0f, 0.0f};
  float insideAngle = 360.0f;   // degrees
  float outsideAngle = 360.0f;  // degrees
  float outsideVolume = 0.0f;   // 0..1
};

// Relative to the listener: azimuth clockwise from the front and elevation
// up, in degrees; range in world units. {0, 0, 0} is the listener's head.
struct PolarPosition {
  float azimuth = 0.0f;
  float range = 0.0f;
  float elevation = 0.0f;
};

struct ChannelEnd {
  int channel = -1;
  WaveId wave = 0;
  uint32_t userValue = 0;
};

class SoundMixer {
 public:
  virtual ~SoundMixer() = default;

  // The output devices, in the system's order.
  virtual std::vector<SoundDevice> Devices() = 0;
  // True when an output device can be opened now (the system mixer lists a
  // device only then; without one the game runs silent).
  virtual bool OutputAvailable() = 0;

  // A session owns the output device until it is closed (so a movie can
  // open the device in between). False when no device opens.
  virtual bool OpenSession(const SoundSessionConfig& config) = 0;
  // Stops every channel, frees every wave, drops pending end events.
  virtual void CloseSession() = 0;
  // Silences or restores the whole output (window focus), at once; a new
  // session starts active. 0 or an error code.
  virtual int Activate(bool active) = 0;
  virtual std::string ErrorText(int code) = 0;

  // Session settings.
  virtual void SetOutputGain(float gain) = 0;  // 0..1, from the system mixer
  virtual void SetSpeakerPlacement(int placement) = 0;
  virtual void SetSpeakerFlip(bool flip) = 0;   // left and right swapped
  virtual void SetReverb(bool on) = 0;          // the environment reverb exists
  virtual void SetReverbEnvironment(int environment) = 0;
  virtual int ReverbEnvironment() = 0;
  virtual void SetListener(const SoundVec& position, const SoundVec& front, const SoundVec& up) = 0;
  virtual void SetSpeedOfSound(float unitsPerSecond) = 0;
  virtual void SetRolloff(float factor) = 0;

  // Waves live until freed or until the session closes.
  virtual WaveId CreateWave(const WaveSamples& samples) = 0;
  virtual void FreeWave(WaveId wave) = 0;

  // Channel settings hold until changed, except the frequency: one set
  // before a play applies to that play (and retunes a playing channel);
  // a play without one plays at the wave's own rate.
  virtual void SetVolume(int channel, int volume) = 0;  // 0..32767
  virtual void SetFrequency(int channel, int hertz) = 0;
  virtual void SetDistanceMapping(int channel, const DistanceMapping& mapping) = 0;
  virtual void SetCone(int channel, const SoundCone& cone) = 0;
  virtual SoundCone Cone(int channel) = 0;
  // Placement: in the world, or relative to the listener.
  virtual void SetPosition(int channel, const SoundVec& position) = 0;
  virtual void SetPolarPosition(int channel, const PolarPosition& position) = 0;
  // Send to the environment reverb: -1 the mixer's own amount, 0 none.
  virtual void SetReverbMix(int channel, float mix) = 0;

  // Plays `count` times (0: until stopped). A channel still playing is
  // stopped first (its end event comes before the new play's).
  virtual void Play(int channel, WaveId wave, int count, uint32_t userValue) = 0;
  virtual void Stop(int channel) = 0;
  virtual void Pause(int channel) = 0;
  virtual void Restart(int channel) = 0;  // a paused channel plays on

  // The oldest end event not yet taken; false when none.
  virtual bool TakeEndEvent(ChannelEnd* event) = 0;
};

}  // namespace platform
