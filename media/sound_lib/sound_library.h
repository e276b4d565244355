// The publisher's sound library: the sound devices, a pool of sound buffers
// per loaded sound (so one sound can play several times at once) under a
// memory budget, percent volumes and pans in hundredths of a decibel, the 3D
// listener, and streamed sounds fed block by block by a caller's callbacks
// (sound_stream.h). It runs on the platform's sound buffers. The movie
// player can send its audio through a stream of it; the game itself never
// makes one.
#pragma once

#include "platform/sound_buffers.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

inline constexpr int32_t kSoundLibraryVersion = 109017;

// Error codes (LastError), with a detail value: the platform's result or
// the argument position.
inline constexpr int32_t kSndDeviceAlreadyOpen = -1010;
inline constexpr int32_t kSndNoDevice = -1020;
inline constexpr int32_t kSndCreateFailed = -1030;
inline constexpr int32_t kSndCooperativeLevelFailed = -1040;
inline constexpr int32_t kSndSetFormatFailed = -1050;
inline constexpr int32_t kSndNoDeviceOpen = -1060;
inline constexpr int32_t kSndNoPrimaryBuffer = -1070;
inline constexpr int32_t kSndEnumerateFailed = -1080;
inline constexpr int32_t kSndPrimaryBufferFailed = -1090;
inline constexpr int32_t kSndReadCallbackFailed = -1110;
inline constexpr int32_t kSndOutOfMemory = -1120;
inline constexpr int32_t kSndLockFailed = -1140;
inline constexpr int32_t kSndStatusFailed = -1160;
inline constexpr int32_t kSndRestoreFailed = -1170;
inline constexpr int32_t kSndCreateBufferFailed = -1180;
inline constexpr int32_t kSndPlayFailed = -1190;
inline constexpr int32_t kSndStopFailed = -1210;
inline constexpr int32_t kSndSetVolumeFailed = -1220;
inline constexpr int32_t kSndSetPanFailed = -1230;
inline constexpr int32_t kSndSetFrequencyFailed = -1240;
inline constexpr int32_t kSndSetPositionFailed = -1250;
inline constexpr int32_t kSndCapsFailed = -1270;
inline constexpr int32_t kSndNot3D = -1320;
inline constexpr int32_t kSndNotificationsFailed = -1340;
inline constexpr int32_t kSndNoDirectSound = -1350;
inline constexpr int32_t kSndInvalidArgument = -1360;
inline constexpr int32_t kSndOpenCallbackFailed = -1370;
inline constexpr int32_t kSndSoundReadFailed = -1380;
inline constexpr int32_t kSndNoListener = -1390;
inline constexpr int32_t kSndTooOld = -1410;
inline constexpr int32_t kSndVersionUnreadable = -1420;
inline constexpr int32_t kSndVersionMissing = -1430;
inline constexpr int32_t kSndVersionMalformed = -1440;
inline constexpr int32_t kSndNoSoundForNotification = -1450;
inline constexpr int32_t kSndIOProcFailed = -1520;

// Device modes (CreateDevice flags and the mode word).
inline constexpr uint32_t kSoundMode3D = 0x1;
inline constexpr uint32_t kSoundMode2D = 0x2;
inline constexpr uint32_t kSoundModeSoftware3D = 0x20;

// SoundBufferRecord flags.
inline constexpr uint32_t kBufferLoop = 0x1;
inline constexpr uint32_t kBufferStopRequested = 0x4;
inline constexpr uint32_t kBufferLoopAtEnd = 0x8;
inline constexpr uint32_t kBufferStreaming = 0x10;
inline constexpr uint32_t kBufferPlaying = 0x40;
inline constexpr uint32_t kBufferStreamed = 0x80;
inline constexpr uint32_t kBufferNotify = 0x100;
inline constexpr uint32_t kBufferSoftware3D = 0x100000;

// Request flags when a buffer is taken from a pool.
inline constexpr uint32_t kRequest2D = 0x2;
inline constexpr uint32_t kRequestNotify = 0x8;
inline constexpr uint32_t kRequestSoftware3D = 0x20;

// Play flags of PlaySound2D.
inline constexpr uint32_t kPlayLoop = 0x1;
inline constexpr uint32_t kPlayDefaults = 0x2;     // pan, volume, frequency, position from SetPlayDefaults
inline constexpr uint32_t kPlayKeepPanVolume = 0x4;

// SoundRecord flags.
inline constexpr uint32_t kSoundDataWithCaller = 0x200;
inline constexpr uint32_t kSoundUserOwned = 0x400;
inline constexpr uint32_t kSoundWriteCallback = 0x40000;

// The description flags of a sound's buffers: frequency, pan and volume
// control, static, current position (0x100E2).
inline constexpr uint32_t kSoundBufferDescFlags = platform::DSBCAPS_CTRLFREQUENCY | platform::DSBCAPS_CTRLPAN |
                                                  platform::DSBCAPS_CTRLVOLUME | platform::DSBCAPS_STATIC |
                                                  platform::DSBCAPS_GETCURRENTPOSITION2;
static_assert(kSoundBufferDescFlags == 0x100E2);

// The callbacks that deliver a sound's PCM (the caller's user value last).
using SoundOpenCallback = int (*)(const char* name, int32_t* size, int32_t* rate, int32_t* bits, int32_t* channels,
                                  void* user);
using SoundReadCallback = int (*)(void* buffer, int32_t count, void* user);
using SoundSeekCallback = int32_t (*)(int32_t value, int32_t kind, void* user);
using SoundCloseCallback = void (*)(void* user);

struct SoundDeviceRecord {
  int32_t sizeTag = 24;
  std::string guid;  // the platform's device id; empty for the primary device
  std::string description;
  std::string driver;
  platform::SoundDeviceCaps caps;
  uint32_t speakerConfig = 0;
};

struct SoundRecord {
  int32_t sizeTag = 96;
  std::string name;
  std::vector<uint8_t> pcm;  // empty for streamed sounds
  uint32_t descFlags = kSoundBufferDescFlags;
  uint32_t bufferSize = 0;
  platform::PcmFormat format;
  int32_t inUse = 0;
  std::vector<int32_t> pool;  // buffer indices, -1 for a free entry
  SoundOpenCallback open = nullptr;
  SoundReadCallback read = nullptr;
  SoundCloseCallback close = nullptr;
  void* user = nullptr;
  uint32_t flags = 0;
};

struct SoundBufferRecord {
  int32_t sizeTag = 120;
  std::unique_ptr<platform::SoundBuffer> buffer;
  uint32_t flags = 0;
  SoundRecord* sound = nullptr;
  bool is3D = false;
  platform::SoundVec position;  // software 3D
  float minDistance = 1.0f, maxDistance = 0.0f;
  uint32_t lastPlay = 0;  // milliseconds
  uint32_t size = 0;      // bytes it adds to the buffer memory
};

// The listener record: DS3DLISTENER and the EAX reverb settings.
struct ListenerRecord {
  int32_t sizeTag = 88;
  platform::ListenerParams params;
  uint32_t reverbEnvironment = 2;
  float reverbVolume = 0.417f;
  float reverbDecayTime = 0.4f;
  float reverbDamping = 0.666f;
};

// The volume and pan software 3D gives a source (Part of ApplyListener):
// 100 inside the minimum distance, min x 100 / d up to the maximum, min x
// 100 / max beyond it (0 with no maximum), 0.95 of that behind the
// listener; the pan is -100 x the lateral component over the distance.
struct Software3DResult {
  int32_t volume = 100;
  int32_t pan = 0;
};
Software3DResult Software3D(const platform::ListenerParams& listener, const platform::SoundVec& source,
                            float minDistance, float maxDistance);

// Hundredths of a decibel for a percent 0..100: -10000 for 0, 0 for 100,
// else -2000 x log10(100 / p), truncated.
int32_t Attenuation(int32_t percent);
// A pan of -100..100 in hundredths of a decibel (the other side's loss).
int32_t PanAttenuation(int32_t pan);

struct SoundStream;

class SoundLibrary {
 public:
  SoundLibrary();
  ~SoundLibrary();
  SoundLibrary(const SoundLibrary&) = delete;
  SoundLibrary& operator=(const SoundLibrary&) = delete;

  int32_t Init(int32_t version, int32_t checkDirectSound);
  void Shutdown();
  SoundDeviceRecord* GetDevice(int index);
  int32_t CreateDevice(void* window, SoundDeviceRecord* device, uint32_t flags);
  int32_t SetPrimaryFormat(int32_t rate, int32_t bits, int32_t channels);
  int32_t ReleaseDevice();

  // Sounds: loaded whole through callbacks, played from their pools.
  SoundRecord* LoadSound(const char* name, SoundOpenCallback open, SoundReadCallback read, SoundCloseCallback close,
                         void* user, uint32_t flags = 0);
  int32_t FreeSound(SoundRecord* sound);
  // The buffer index of the play (its instance), or -1.
  int32_t PlaySound2D(SoundRecord* sound, uint32_t playFlags);
  int32_t StopBuffer(int32_t index);
  int32_t StopSound(SoundRecord* sound);
  int32_t SetVolume(int32_t index, int32_t percent);
  int32_t SetPan(int32_t index, int32_t pan);
  int32_t SetFrequency(int32_t index, int32_t hertz);
  int32_t SetPosition(int32_t index, int32_t byte);
  void SetPlayDefaults(int32_t pan, int32_t volume, int32_t frequency, int32_t position);
  void SetCoordinateConversion(int32_t kind, void (*convert)(platform::SoundVec*));
  int32_t ApplyListener();

  // Streams (sound_stream.cpp).
  int32_t SetStreamBlocks(int32_t count, int32_t blockSize);
  int32_t OpenStream(const char* name, uint32_t flags, SoundStream** stream, SoundOpenCallback open,
                     SoundReadCallback read, SoundSeekCallback seek, SoundCloseCallback close, void* user);
  int32_t CloseStream(SoundStream* stream);
  // The stream's optional callbacks (before a refill, at a rewind, at the
  // end), set under the lock its thread calls them under.
  void SetStreamCallbacks(SoundStream* stream, void (*beforeRefill)(SoundStream*), void (*onLoop)(SoundStream*),
                          void (*onEnd)(SoundStream*));

  // What callers and tests read.
  int32_t LastError() const { return lastError_; }
  int32_t ErrorDetail() const { return errorDetail_; }
  const std::string& Name() const { return name_; }
  int DeviceCount() const { return int(devices_.size()); }
  bool DeviceOpen() const { return deviceOpen_; }
  uint32_t BufferMemory() const { return bufferMemory_; }
  uint32_t BufferMemoryLimit() const { return bufferMemoryLimit_; }
  const SoundBufferRecord* Buffer(int32_t index) const;
  int32_t LastInstance() const { return lastInstance_; }
  bool SoftwareBuffers() const { return softwareBuffers_; }
  // The listener to change; the change is sent by the next ApplyListener.
  ListenerRecord& Listener() {
    listenerDirty_ = true;
    return listener_;
  }
  void SetMasterVolume(int32_t percent) { masterVolume_ = percent; }
  void SetSwapStereo(bool swap) { swapStereo_ = swap; }
  // Debug texts go to the platform's debug output while this is on.
  void SetDebugOutput(bool on) { debugOutput_ = on; }

 private:
  friend struct SoundStreamAccess;

  int32_t Fail(int32_t code, int32_t detail = 0);
  void Debug(const char* format, ...);
  uint32_t Now() const;
  void ResetDeviceState();
  int32_t TakeBuffer(SoundRecord* sound, uint32_t request);
  int32_t CreatePoolBuffer(SoundRecord* sound, uint32_t request, int32_t slot);
  void RemoveFromPool(int32_t index);
  void ReleaseBuffer(int32_t index);
  int32_t FillBuffer(SoundBufferRecord& record, uint32_t offset, const void* data, uint32_t size);
  SoundBufferRecord* Record(int32_t index);

  std::string name_;
  std::string versionText_;
  int32_t version_[4] = {0, 0, 0, 0};
  std::recursive_mutex bufferLock_;  // streaming notifications
  std::recursive_mutex secondLock_;
  void* window_ = nullptr;
  bool deviceOpen_ = false;
  bool debugOutput_ = false;
  int32_t lastError_ = 0;
  int32_t errorDetail_ = 0;
  uint32_t bufferMemory_ = 0;
  int32_t conversionKind_ = 1;
  void (*convert_)(platform::SoundVec*) = nullptr;
  uint32_t eaxSupport_ = 7;
  uint32_t mode_ = kSoundMode2D;
  bool reverbDirty_ = false;
  bool listenerDirty_ = false;
  bool swapStereo_ = false;
  int32_t masterVolume_ = 100;
  std::unique_ptr<platform::SoundBufferDevice> device_;
  std::unique_ptr<platform::SoundBuffer> primary_;
  ListenerRecord listener_;
  std::vector<SoundDeviceRecord> devices_;
  std::vector<std::unique_ptr<SoundBufferRecord>> buffers_;
  std::vector<std::unique_ptr<SoundRecord>> sounds_;
  int32_t lastInstance_ = -1;
  int32_t defaultPan_ = 0, defaultVolume_ = 100, defaultFrequency_ = 0, defaultPosition_ = 0;
  int32_t streamBlockSize_ = 8192;
  int32_t streamBlockCount_ = 32;
  uint32_t bufferMemoryLimit_ = 0x200000;
  bool softwareBuffers_ = false;
};
