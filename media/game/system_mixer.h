// The sound card mixer as the game sets it: the master (speakers) volume
// from the general volume setting and the wave-out volume at full. Each
// line saves the volume it found and puts it back when the mixer object is
// deleted. The mixer behind it is the platform's: on Linux a virtual one,
// so the player's own system volumes are never set or overwritten.
#pragma once

#include "platform/volume_mixer.h"

#include <cstdint>
#include <memory>

constexpr int kMaxMixerDestinations = 20;
constexpr int kMaxMixerSources = 30;  // per destination

class MixerLine {
 public:
  // A destination line (source < 0) or a source of one; a source takes the
  // speakers flag of its destination.
  MixerLine(int destination, int source, platform::MixerHandle mixer, int deviceIndex, int speakersFlag,
            int restoreFlag);
  virtual ~MixerLine();
  MixerLine(const MixerLine&) = delete;
  MixerLine& operator=(const MixerLine&) = delete;

  int GetSourceCount() const { return sourceFlag ? 0 : info.connections; }
  uint32_t GetVolume();
  int SetVolume(uint32_t value);
  int SetVolumePercent(int8_t percent);
  uint32_t PercentToValue(int8_t percent) const;

  platform::MixerHandle mixer = 0;
  int deviceIndex = 0;
  int sourceFlag = 0;
  platform::MixerLineInfo info;
  platform::MixerControlInfo control;
  uint32_t lineId = 0;
  uint32_t volumeControlId = 0;
  uint32_t savedVolume = 0;
  int restoreFlag = 0;
  int hasVolume = 0;
  int speakersFlag = 0;
  int waveOutFlag = 0;
};

class SystemMixer {
 public:
  SystemMixer(int deviceIndex, int restoreFlag);
  virtual ~SystemMixer();
  SystemMixer(const SystemMixer&) = delete;
  SystemMixer& operator=(const SystemMixer&) = delete;

  // 0 when already open, for a device index the system does not have, or
  // when the device cannot be asked or opened; else builds the lines, 1.
  int Open(int deviceIndex, int restoreFlag);
  int GetDestinationCount() const { return deviceIndex == -1 ? -1 : destinationCount; }
  int SetMasterVolume(int8_t percent);
  int SetWaveOutVolume(int8_t percent);

  int destinationCount = 0;
  int deviceIndex = -1;
  platform::MixerCaps caps;
  platform::MixerHandle handle = 0;
  int restoreFlag = 0;
  std::unique_ptr<MixerLine> destinations[kMaxMixerDestinations];
  std::unique_ptr<MixerLine> sources[kMaxMixerDestinations][kMaxMixerSources];
};

// The number of mixer devices, taken once at each SystemMixer construction.
extern int MixerDeviceCount;
