// The sound card mixer as the game's volume settings use it: devices with
// destination lines (speakers...) and their source lines (wave out...),
// each line with an optional volume control of fixed bounds. Neither
// backend touches the host's mixer: the real one is a virtual mixer of one
// device whose speakers and wave-out values set the sound session's output
// gain, so nothing the player set outside the game is ever changed.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

constexpr uint32_t kLineSpeakers = 4;       // a destination's component type
constexpr uint32_t kLineWaveOut = 0x1008;   // a source's component type

struct MixerCaps {
  std::string name;
  int destinations = 0;
};

struct MixerLineInfo {
  uint32_t lineId = 0;
  uint32_t componentType = 0;
  int connections = 0;  // sources of a destination
};

struct MixerControlInfo {
  uint32_t controlId = 0;
  uint32_t minimum = 0;
  uint32_t maximum = 0;
};

using MixerHandle = uint32_t;  // 0: none

class VolumeMixer {
 public:
  virtual ~VolumeMixer() = default;
  virtual int DeviceCount() = 0;
  virtual bool GetCaps(int device, MixerCaps* caps) = 0;
  virtual MixerHandle Open(int device) = 0;
  virtual void Close(MixerHandle mixer) = 0;
  // The destination line, or with source >= 0 one of its sources.
  virtual bool GetLineInfo(MixerHandle mixer, int destination, int source, MixerLineInfo* info) = 0;
  virtual bool GetVolumeControl(MixerHandle mixer, uint32_t lineId, MixerControlInfo* control) = 0;
  virtual bool GetControlValue(MixerHandle mixer, uint32_t controlId, uint32_t* value) = 0;
  virtual bool SetControlValue(MixerHandle mixer, uint32_t controlId, uint32_t value) = 0;
};

}  // namespace platform
