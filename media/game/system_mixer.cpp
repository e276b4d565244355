// The system mixer wrappers. A device reporting more lines than the object
// holds keeps the first 20 destinations and 30 sources of each; an index at
// or above the device count is refused.
#include "media/game/system_mixer.h"

#include "platform/platform.h"

#include <algorithm>
#include <cmath>
#include <bit>

// Opens one mixer device, builds a line object for each destination and source it keeps, and turns
// percentages into values of a line's volume control. Destinations are built before their sources
// because the speakers flag passes down from one to the other, and the volume setters later search
// by that flag. Lines borrow the device handle, so they must be gone before it is closed.
int MixerDeviceCount = 0;

namespace {
platform::VolumeMixer* Mixer() { return platform::Get().volumeMixer; }
// 0.01 as the single-precision constant the percent conversion uses.
const float kPercentStep = std::bit_cast<float>(0x3C23D70Au);
}  // namespace

MixerLine::MixerLine(int destination, int source, platform::MixerHandle mixerHandle, int device, int destinationSpeakers,
                     int restore)
    : mixer(mixerHandle), deviceIndex(device), sourceFlag(source >= 0 ? 1 : 0), restoreFlag(restore) {
  platform::VolumeMixer* m = Mixer();
  // When the line cannot be read, hasVolume stays 0, which turns every later volume call on this
  // object, the destructor's included, into a no-op that returns 0.
  if (!m || !m->GetLineInfo(mixer, destination, source, &info)) {
    info = {};
    return;
  }
  lineId = info.lineId;
  if (sourceFlag) waveOutFlag = info.componentType == platform::kLineWaveOut ? 1 : 0;
  if (m->GetVolumeControl(mixer, lineId, &control)) {
    volumeControlId = control.controlId;
    hasVolume = 1;
  }
  speakersFlag = sourceFlag ? destinationSpeakers : (info.componentType == platform::kLineSpeakers ? 1 : 0);
  // Must follow the control lookup: GetVolume returns 0 until hasVolume is set.
  if (restoreFlag == 1) savedVolume = GetVolume();
}

MixerLine::~MixerLine() {
  if (restoreFlag) SetVolume(savedVolume);
}

uint32_t MixerLine::GetVolume() {
  uint32_t value = 0;
  if (!hasVolume || !Mixer() || !Mixer()->GetControlValue(mixer, volumeControlId, &value)) return 0;
  return value;
}

int MixerLine::SetVolume(uint32_t value) {
  if (!hasVolume || !Mixer()) return 0;
  return Mixer()->SetControlValue(mixer, volumeControlId, value) ? 1 : 0;
}

int MixerLine::SetVolumePercent(int8_t percent) { return SetVolume(PercentToValue(percent)); }

// Out-of-range percentages are clamped first. The step lies just below 0.01, so rounding up is
// what lets 100 reach the top: with a range of 0 to 65535 the product is about 65534.9985 and
// becomes 65535, while 50 gives 32768.
uint32_t MixerLine::PercentToValue(int8_t percent) const {
  const int p = std::clamp<int>(percent, 0, 100);
  // The product is formed in extended precision, then rounded up.
  const long double span = (long double)(control.maximum - control.minimum);
  return control.minimum + uint32_t(std::ceil(span * (long double)kPercentStep * (long double)p));
}

SystemMixer::SystemMixer(int device, int restore) {
  MixerDeviceCount = Mixer() ? Mixer()->DeviceCount() : 0;
  Open(device, restore);
}

int SystemMixer::Open(int device, int restore) {
  if (deviceIndex != -1) return 0;
  restoreFlag = restore;
  // If the platform had no mixer when the devices were counted, the count is 0 and every index is
  // refused here, before the pointer is used.
  if (device < 0 || device >= MixerDeviceCount) return 0;
  deviceIndex = device;
  platform::VolumeMixer* m = Mixer();
  if (!m->GetCaps(device, &caps)) return 0;
  handle = m->Open(device);
  if (handle == 0) return 0;
  destinationCount = std::clamp(caps.destinations, 0, kMaxMixerDestinations);
  for (int d = 0; d < destinationCount; ++d) {
    destinations[d] = std::make_unique<MixerLine>(d, -1, handle, device, 0, restoreFlag);
    const int count = std::clamp(destinations[d]->GetSourceCount(), 0, kMaxMixerSources);
    for (int s = 0; s < count; ++s)
      sources[d][s] = std::make_unique<MixerLine>(d, s, handle, device, destinations[d]->speakersFlag, restoreFlag);
  }
  return 1;
}

SystemMixer::~SystemMixer() {
  // Each line may write its saved volume back through the handle as it dies, so all of them are
  // reset before Close.
  for (auto& row : sources)
    for (auto& line : row) line.reset();
  for (auto& line : destinations) line.reset();
  if (handle && Mixer()) Mixer()->Close(handle);
}

int SystemMixer::SetMasterVolume(int8_t percent) {
  for (auto& line : destinations)
    if (line && line->speakersFlag) return line->SetVolumePercent(percent);
  return 0;
}

int SystemMixer::SetWaveOutVolume(int8_t percent) {
  for (int d = 0; d < kMaxMixerDestinations; ++d) {
    // A speakers destination without a wave-out source does not end the search; the next one is
    // tried.
    if (!destinations[d] || !destinations[d]->speakersFlag) continue;
    for (auto& line : sources[d])
      if (line && line->waveOutFlag) return line->SetVolumePercent(percent);
  }
  return 0;
}
