// The table mixer. Line ids carry the destination in the high half and the
// source (0xFFFF for the destination itself) in the low half; a volume
// control's id is its line's id with the top bit set.
#include "platform/table_volume_mixer.h"

namespace platform {
namespace {

constexpr uint32_t kDestinationItself = 0xFFFF;
constexpr uint32_t kControlBit = 0x80000000u;

// Any negative source selects the destination itself: (1, -1) gives 0x0001FFFF, while (1, 2) gives
// 0x00010002.
uint32_t LineId(int destination, int source) {
  return (uint32_t(destination) << 16) | (source < 0 ? kDestinationItself : uint32_t(source));
}

}  // namespace

std::vector<MixerTableDevice> VirtualMixerDevices() {
  MixerTableDevice device;
  device.name = "Quellmire mixer";
  MixerTableDestination speakers;
  speakers.line.componentType = kLineSpeakers;
  MixerTableLine waveOut;
  waveOut.componentType = kLineWaveOut;
  // push_back copies, so each level is filled in before it is added to the one above.
  speakers.sources.push_back(waveOut);
  device.destinations.push_back(speakers);
  return {device};
}

// Callers ask this before checking their arguments, so a refused call uses up a failure too. After
// a count of 2 the calls go 2, 1, 0 and the third succeeds; a negative count is not lowered and
// fails until it is cleared.
bool TableVolumeMixer::Fails(const char* call) {
  auto it = failures_.find(call);
  if (it == failures_.end() || it->second == 0) return false;
  if (it->second > 0) --it->second;
  return true;
}

int TableVolumeMixer::DeviceCount() {
  // An unset callback counts as available. GetCaps and Open test against this count, so they fail
  // as well when there is no output.
  if (available && !available()) return 0;
  return int(devices_.size());
}

bool TableVolumeMixer::GetCaps(int device, MixerCaps* caps) {
  if (Fails("GetCaps") || device < 0 || device >= DeviceCount()) return false;
  caps->name = devices_[size_t(device)].name;
  caps->destinations = int(devices_[size_t(device)].destinations.size());
  return true;
}

MixerHandle TableVolumeMixer::Open(int device) {
  if (Fails("Open") || device < 0 || device >= DeviceCount()) return 0;
  // Handles are the index plus one, which leaves 0 free to mean failure.
  return MixerHandle(device + 1);
}

// The pointer goes into devices_, so it must not be kept across SetDevices.
MixerTableLine* TableVolumeMixer::Line(MixerHandle mixer, uint32_t lineId) {
  if (mixer == 0 || mixer > devices_.size()) return nullptr;
  MixerTableDevice& device = devices_[mixer - 1];
  const uint32_t d = lineId >> 16, s = lineId & 0xFFFF;
  if (d >= device.destinations.size()) return nullptr;
  MixerTableDestination& destination = device.destinations[d];
  if (s == kDestinationItself) return &destination.line;
  return s < destination.sources.size() ? &destination.sources[s] : nullptr;
}

bool TableVolumeMixer::GetLineInfo(MixerHandle mixer, int destination, int source, MixerLineInfo* info) {
  // The limit keeps the top bit of a line id clear for kControlBit.
  if (Fails("GetLineInfo") || destination < 0 || destination > 0x7FFF) return false;
  MixerTableLine* line = Line(mixer, LineId(destination, source));
  if (!line) return false;
  info->lineId = LineId(destination, source);
  info->componentType = line->componentType;
  info->connections = source < 0 ? int(devices_[mixer - 1].destinations[size_t(destination)].sources.size()) : 0;
  return true;
}

bool TableVolumeMixer::GetVolumeControl(MixerHandle mixer, uint32_t lineId, MixerControlInfo* control) {
  if (Fails("GetVolumeControl")) return false;
  MixerTableLine* line = Line(mixer, lineId);
  if (!line || !line->hasVolume) return false;
  control->controlId = lineId | kControlBit;
  control->minimum = line->minimum;
  control->maximum = line->maximum;
  return true;
}

bool TableVolumeMixer::GetControlValue(MixerHandle mixer, uint32_t controlId, uint32_t* value) {
  if (Fails("GetControlValue") || !(controlId & kControlBit)) return false;
  MixerTableLine* line = Line(mixer, controlId & ~kControlBit);
  if (!line || !line->hasVolume) return false;
  *value = line->value;
  return true;
}

bool TableVolumeMixer::SetControlValue(MixerHandle mixer, uint32_t controlId, uint32_t value) {
  if (Fails("SetControlValue") || !(controlId & kControlBit)) return false;
  MixerTableLine* line = Line(mixer, controlId & ~kControlBit);
  if (!line || !line->hasVolume) return false;
  // Out-of-range values are clamped, not refused: with bounds 0..65535, 70000 is stored as 65535.
  line->value = value < line->minimum ? line->minimum : value > line->maximum ? line->maximum : value;
  // Runs after the store, so the listener sees the new value, and also when the value did not
  // change.
  if (onChange) onChange(devices_[mixer - 1]);
  return true;
}

}  // namespace platform

namespace platform {
namespace {
float Fraction(const MixerTableLine& line) {
  // Full gain for a line without a volume; the bounds check also prevents a division by zero.
  if (!line.hasVolume || line.maximum <= line.minimum) return 1.0f;
  return float(line.value - line.minimum) / float(line.maximum - line.minimum);
}
}  // namespace

// Only the first speakers destination counts, with its first wave-out source: half on each gives
// 0.25. Without a wave-out source the speakers' value stands alone, and without speakers the gain
// is 1.
float VirtualMixerGain(const MixerTableDevice& device) {
  for (const MixerTableDestination& d : device.destinations) {
    if (d.line.componentType != kLineSpeakers) continue;
    float gain = Fraction(d.line);
    for (const MixerTableLine& s : d.sources) {
      if (s.componentType == kLineWaveOut) return gain * Fraction(s);
    }
    return gain;
  }
  return 1.0f;
}
}  // namespace platform
