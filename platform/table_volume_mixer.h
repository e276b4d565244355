// A volume mixer held in a table: the virtual mixer of the real backend
// (one device, speakers with a wave-out source) and the fake backend's
// scripted mixers (several devices, other bounds, failing calls, none).
#pragma once

#include "platform/volume_mixer.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace platform {

struct MixerTableLine {
  uint32_t componentType = 0;
  bool hasVolume = true;
  uint32_t minimum = 0;
  uint32_t maximum = 65535;
  uint32_t value = 65535;
};

struct MixerTableDestination {
  MixerTableLine line;
  std::vector<MixerTableLine> sources;
};

struct MixerTableDevice {
  std::string name;
  std::vector<MixerTableDestination> destinations;
};

// One device: speakers with a wave-out source, both 0..65535 at full.
std::vector<MixerTableDevice> VirtualMixerDevices();

class TableVolumeMixer final : public VolumeMixer {
 public:
  TableVolumeMixer() : devices_(VirtualMixerDevices()) {}

  void SetDevices(std::vector<MixerTableDevice> devices) { devices_ = std::move(devices); }
  const std::vector<MixerTableDevice>& Devices() const { return devices_; }
  // The next `times` calls of `call` fail (a count below 0: every call).
  // Calls: "GetCaps", "Open", "GetLineInfo", "GetVolumeControl",
  // "GetControlValue", "SetControlValue".
  void FailCall(const std::string& call, int times = 1) { failures_[call] = times; }
  void ClearFailures() { failures_.clear(); }
  // Told after each value change: the device's table.
  std::function<void(const MixerTableDevice&)> onChange;
  // When set and false, the mixer has no device (no output opens).
  std::function<bool()> available;

  int DeviceCount() override;
  bool GetCaps(int device, MixerCaps* caps) override;
  MixerHandle Open(int device) override;
  void Close(MixerHandle) override {}
  bool GetLineInfo(MixerHandle mixer, int destination, int source, MixerLineInfo* info) override;
  bool GetVolumeControl(MixerHandle mixer, uint32_t lineId, MixerControlInfo* control) override;
  bool GetControlValue(MixerHandle mixer, uint32_t controlId, uint32_t* value) override;
  bool SetControlValue(MixerHandle mixer, uint32_t controlId, uint32_t value) override;

 private:
  bool Fails(const char* call);
  MixerTableLine* Line(MixerHandle mixer, uint32_t lineId);

  std::vector<MixerTableDevice> devices_;
  std::map<std::string, int> failures_;
};

}  // namespace platform

namespace platform {
// The output gain a device's values give: its first speakers line times
// that line's first wave-out source, each as a fraction of its bounds.
float VirtualMixerGain(const MixerTableDevice& device);
}  // namespace platform
