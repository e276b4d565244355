// SoundLibrary: construction and initialisation (version check, device
// list), the device with its primary buffer, errors and debug texts.
#include "media/sound_lib/sound_library.h"

#include "media/file_lib/file_library.h"
#include "media/file_lib/file_library_ioproc.h"
#include "media/sound_lib/sound_stream.h"
#include "platform/clock.h"
#include "platform/component_version.h"
#include "platform/debug_output.h"
#include "platform/dialogs.h"
#include "platform/platform.h"

#include <cstdarg>
#include <cstdio>

namespace {
// Manages the sound device from listing to release. Init builds the list of devices that can be
// opened, CreateDevice opens one of them with its primary buffer, and ReleaseDevice gives back the
// buffers and the device. One device can be open at a time, tracked by deviceOpen_. The int32_t
// methods here return 1 on success and 0 on failure, with the cause left in lastError_ and
// errorDetail_; a later success does not clear them.
constexpr const char* kLibraryName = "Zirk Sound Library Version 1.09.1 (DX7 SDK compiled)";
constexpr int32_t kPrimaryRate = 22050;
}  // namespace

SoundLibrary::SoundLibrary() {
  GlobalFileLibrary = nullptr;
  // A constructor has no return value, so a failed installation shows only in lastError_. Shutdown
  // removes the procedure again; the destructor does not.
  if (!InstallMmioIOProc(kFileLibraryFourCC, &FileLibraryIOProc)) Fail(kSndIOProcFailed);
}

SoundLibrary::~SoundLibrary() {
  if (deviceOpen_) ReleaseDevice();
}

// Returns 0 so that callers can write `return Fail(...)`. The detail depends on the code: a driver
// result, a part of a version, or an argument's position, as in CreateDevice, where 2 is the
// device and 3 the flags.
int32_t SoundLibrary::Fail(int32_t code, int32_t detail) {
  lastError_ = code;
  errorDetail_ = detail;
  return 0;
}

void SoundLibrary::Debug(const char* format, ...) {
  if (!debugOutput_) return;
  char text[4097];
  va_list args;
  va_start(args, format);
  // Text beyond 4096 characters is cut off, and the buffer still ends in a zero.
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  if (platform::DebugOutput* out = platform::Get().debug) {
    out->Write(text);
    out->Write("\n");
  }
}

uint32_t SoundLibrary::Now() const {
  platform::Clock* c = platform::Get().clock;
  // Multiplying before dividing keeps the milliseconds; the other order would give whole seconds.
  // The 32-bit result wraps after about 49.7 days.
  return c ? uint32_t(c->Counter() * 1000 / c->Frequency()) : 0;
}

int32_t SoundLibrary::Init(int32_t version, int32_t checkDirectSound) {
  // A different version only brings up a warning; initialisation goes on.
  if (version != kSoundLibraryVersion) {
    char text[300];
    std::snprintf(text, sizeof text,
                  "DARODUD reports to be at version %d\nand LIBRARY indicates version %d.\nCheck out for updated "
                  "library\nat technical direction offices.",
                  int(kSoundLibraryVersion), int(version));
    platform::Get().dialogs->ShowMessageBox(text, "WARNING...", false);
  }
  name_ = kLibraryName;
  if (checkDirectSound) {
    versionText_ = platform::ComponentFileVersion("dsound.dll");
    if (versionText_.empty()) return Fail(kSndVersionMissing);
    const int count = platform::SplitVersionText(versionText_, version_);
    if (count < 2) return Fail(kSndVersionMalformed, count);
    // Requires 4.5 or later: 4.4 is refused, while 5.0 passes because the minor part counts only
    // when the major part is 4.
    if (version_[0] < 4 || (version_[0] == 4 && version_[1] < 5)) return Fail(kSndTooOld, version_[1]);
  }
  platform::SoundBufferSystem* system = platform::Get().soundBuffers;
  if (!system) return Fail(kSndEnumerateFailed);
  // A repeated Init starts the list afresh, which invalidates pointers handed out by GetDevice.
  devices_.clear();
  for (const platform::SoundDevice& d : system->Devices()) {
    SoundDeviceRecord r;
    r.guid = d.id;
    r.description = d.description;
    r.driver = d.module;
    Debug("Found device %s, driver %s, lpguid %x", r.description.c_str(), r.driver.c_str(), unsigned(devices_.size()));
    devices_.push_back(std::move(r));
  }
  // Opens each listed device once and drops those that fail. After an erase the next record moves
  // into slot i, so i advances only when a record is kept.
  for (size_t i = 0; i < devices_.size();) {
    // Declared inside the loop so that each probed device is released before the next one is
    // tried.
    std::unique_ptr<platform::SoundBufferDevice> probe;
    if (system->CreateDevice(devices_[i].guid, &probe) != platform::dsound::kOk || !probe) {
      Debug("Skipping device %d : %s. Can't initializing it...", int(i), devices_[i].description.c_str());
      devices_.erase(devices_.begin() + std::ptrdiff_t(i));
      continue;
    }
    probe->Caps(&devices_[i].caps);
    devices_[i].speakerConfig = devices_[i].caps.speakerConfig;
    ++i;
  }
  return 1;
}

void SoundLibrary::Shutdown() {
  // A failure here is recorded but does not stop the rest of the shutdown.
  if (!RemoveMmioIOProc(kFileLibraryFourCC)) Fail(kSndIOProcFailed);
  versionText_.clear();
  devices_.clear();
  if (deviceOpen_) ReleaseDevice();
}

// The pointer leads into devices_, so it holds only until Init or Shutdown changes that list.
SoundDeviceRecord* SoundLibrary::GetDevice(int index) {
  if (index < 0 || size_t(index) >= devices_.size()) return nullptr;
  return &devices_[size_t(index)];
}

void SoundLibrary::ResetDeviceState() {
  bufferMemory_ = 0;
  lastInstance_ = -1;
  softwareBuffers_ = false;
  listenerDirty_ = reverbDirty_ = false;
  listener_ = ListenerRecord{};
}

int32_t SoundLibrary::CreateDevice(void* window, SoundDeviceRecord* device, uint32_t flags) {
  if (deviceOpen_) return Fail(kSndDeviceAlreadyOpen);
  if (!device || device->sizeTag != 24) return Fail(kSndInvalidArgument, 2);
  const uint32_t kind = flags & (kSoundMode3D | kSoundMode2D);
  // Exactly one of the two modes must be set; neither or both is an error.
  if (kind != kSoundMode3D && kind != kSoundMode2D) return Fail(kSndInvalidArgument, 3);
  ResetDeviceState();
  mode_ = flags;
  Debug("Selected device = %s", device->description.c_str());
  platform::SoundBufferSystem* system = platform::Get().soundBuffers;
  int32_t r = system ? system->CreateDevice(device->guid, &device_) : platform::dsound::kNoDriver;
  if (r != platform::dsound::kOk) return Fail(kSndCreateFailed, r);
  deviceOpen_ = true;
  window_ = window;
  // From here on the device counts as open, so each later failure must go through undo, or the
  // next CreateDevice would be refused. The primary buffer goes before the device that made it.
  auto undo = [this](int32_t code, int32_t detail) {
    primary_.reset();
    device_.reset();
    deviceOpen_ = false;
    return Fail(code, detail);
  };
  if ((r = device_->SetCooperativeLevel(true)) != platform::dsound::kOk) return undo(kSndCooperativeLevelFailed, r);
  platform::SoundBufferDesc desc;
  // DirectSound gives access to the 3D listener only through a primary buffer created with the 3D
  // flag.
  desc.flags = platform::DSBCAPS_PRIMARYBUFFER | (kind == kSoundMode3D ? platform::DSBCAPS_CTRL3D : 0u);
  if ((r = device_->CreateBuffer(desc, &primary_)) != platform::dsound::kOk)
    return undo(kSndPrimaryBufferFailed, r);
  primary_->Play(true);
  if (kind == kSoundMode3D) {
    // ResetDeviceState has just put the listener back to its defaults and cleared this flag, so it
    // is set again before ApplyListener runs on the new device.
    listenerDirty_ = true;
    ApplyListener();
  }
  platform::PcmFormat format;
  format.rate = kPrimaryRate;
  if ((r = primary_->SetFormat(format)) != platform::dsound::kOk) return undo(kSndSetFormatFailed, r);
  platform::SoundDeviceCaps caps;
  // Failing to read the capabilities is not an error: softwareBuffers_ then stays false. With 8
  // mixing and 0 streaming buffers in hardware it becomes true; with 0 and 0 it stays false.
  if (device_->Caps(&caps) == platform::dsound::kOk)
    softwareBuffers_ = caps.hardwareMixingBuffers > 0 && caps.hardwareStreamingBuffers == 0;
  return 1;
}

int32_t SoundLibrary::SetPrimaryFormat(int32_t rate, int32_t bits, int32_t channels) {
  if (!deviceOpen_) return Fail(kSndNoDeviceOpen);
  if (!primary_) return Fail(kSndNoPrimaryBuffer);
  platform::PcmFormat format;
  format.rate = uint32_t(rate);
  format.bits = uint16_t(bits);
  format.channels = uint16_t(channels);
  const int32_t r = primary_->SetFormat(format);
  if (r != platform::dsound::kOk) return Fail(kSndSetFormatFailed, r);
  return 1;
}

int32_t SoundLibrary::ReleaseDevice() {
  if (!deviceOpen_) return Fail(kSndNoDevice);
  // Sound buffers are released while their device still exists. ReleaseBuffer takes a slot number,
  // so the vector is cleared only after the loop, and empty slots are skipped.
  for (size_t i = 0; i < buffers_.size(); ++i)
    if (buffers_[i]) ReleaseBuffer(int32_t(i));
  buffers_.clear();
  sounds_.clear();
  primary_.reset();
  device_.reset();
  deviceOpen_ = false;
  bufferMemory_ = 0;
  return 1;
}
