// The environment reverb of a sound session (what EAX environments were):
// one auxiliary effect slot with an EAX reverb effect set from the preset
// of the environment number, on devices that have the EFX extension.
#pragma once

#include <AL/al.h>
#include <AL/alc.h>

namespace platform::openal {

class OpenAlReverb {
 public:
  // Creates the slot on the current context; false without EFX.
  bool Create(ALCdevice* device);
  void Destroy();
  bool exists() const { return slot_ != 0; }
  // Environments 0..25 in the EAX order (generic, padded cell, room, ...);
  // others are taken as generic.
  void SetEnvironment(int environment);
  int environment() const { return environment_; }
  // What a source's auxiliary send points at: the slot, or none.
  ALuint slot() const { return slot_; }

 private:
  ALuint slot_ = 0;
  ALuint effect_ = 0;
  int environment_ = 0;
};

}  // namespace platform::openal
