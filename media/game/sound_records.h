// The sound manager's fixed records: 32 channels, 36 cached waves, the
// channel kinds and the limits of names and paths. They live inside the
// manager, so a play never allocates.
#pragma once

#include "media/wav/wav_file.h"
#include "platform/sound_mixer.h"

#include <cstdint>

constexpr int kSoundChannelCount = 32;
constexpr int kWaveCacheSize = 36;
constexpr int kMaxPlaysPerWave = 3;
// Names and formatted paths longer than this are refused, not cut.
constexpr int kMaxSoundPathLength = 255;

// Channel kinds.
constexpr int kChannel2DEffect = 0;
constexpr int kChannel3DEffect = 1;
constexpr int kChannel3DVoice = 2;
constexpr int kChannel2DVoice = 3;
constexpr int kChannelMusic = 4;

// Channel states.
constexpr int kChannelIdle = 0;
constexpr int kChannelPlaying = 1;
constexpr int kChannelPaused = 2;

// The two folders of the cache key.
constexpr int kSoundFolder = 0;
constexpr int kVoiceFolder = 1;

// Sources a sound can follow (kinds of the script system's entities).
constexpr int kNoSource = -1;
constexpr int kSourceCamera = 1;
constexpr int kSourceCharacter = 2;
constexpr int kSourceSceneObject = 3;
constexpr int kSourceProjectile = 6;
constexpr int kSourceLevelRecord = 8;

struct SoundChannel {
  uint32_t userValue = 0;  // the cache entry being played
  platform::WaveId wave = 0;
  int32_t state = kChannelIdle;
  int32_t inUse = 0;
  int32_t kind = kChannel2DEffect;
  int32_t volumePercent = 0;
};

struct SoundInstance {
  int32_t playing = 0;
  int32_t sourceKind = kNoSource;
  int32_t sourceNumber = -1;
};

struct WaveCacheEntry {
  char name[kMaxSoundPathLength + 1] = {};
  int32_t folder = kSoundFolder;
  int32_t plays = 0;
  SoundInstance instances[kSoundChannelCount];
  platform::WaveId wave = 0;  // 0: a free entry
  WaveFormat format;           // the file's format record
  uint32_t dataLength = 0;     // bytes of its data chunk
  double lastUse = 0.0;
};
