// Streamed sounds of the sound library: data a caller produces piece by
// piece, played through a looping ring of blocks that a streaming thread
// refills as each block is played out. Sounds shorter than the ring are
// loaded whole and played as ordinary sounds.
#pragma once

#include "media/sound_lib/sound_library.h"

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

// Stream flags.
inline constexpr uint32_t kStreamLoop = 0x1;         // also sets kStreamRewind
inline constexpr uint32_t kStreamRewind = 0x8;       // at the end of the data, seek back and read on
inline constexpr uint32_t kStreamLibraryBlocks = 0x20;  // block count and size from SetStreamBlocks
inline constexpr uint32_t kStreamUserOwned = 0x400;  // the user value is freed (std::free) at close

// Seek callback kinds.
inline constexpr int32_t kSeekKindRewind = 1;
inline constexpr int32_t kSeekKindStart = 2;

// Notification entry kinds.
inline constexpr int32_t kNotifyPercent = 1;
inline constexpr int32_t kNotifyBytes = 2;

struct StreamNotification {
  int32_t kind = kNotifyBytes;
  uint32_t position = 0;
  void (*callback)(SoundStream* stream, int32_t entry) = nullptr;
  int32_t block = 0;  // the ring block whose end reports it (set up with the entries)
};

struct SoundStream {
  int32_t sizeTag = 84;
  int32_t buffer = -1;  // the library's buffer index of the ring
  SoundBufferRecord* ring = nullptr;
  int32_t kept = 0;     // the seek callback's answer before the first read
  uint32_t total = 0;   // bytes of data
  uint32_t done = 0;    // bytes read in the current lap
  uint32_t blockCount = 0;
  uint32_t blockSize = 0;
  int32_t lapsLeft = 0;
  uint32_t flags = 0;
  std::vector<uint8_t> block;
  SoundRecord* wholeSound = nullptr;  // a short sound loaded whole
  SoundRecord* ringSound = nullptr;   // the record of the ring's buffer
  SoundOpenCallback open = nullptr;
  SoundReadCallback read = nullptr;
  SoundSeekCallback seek = nullptr;
  SoundCloseCallback close = nullptr;
  void (*beforeRefill)(SoundStream*) = nullptr;
  void (*onLoop)(SoundStream*) = nullptr;
  void (*onEnd)(SoundStream*) = nullptr;
  void* user = nullptr;
  uint32_t ringMs = 0;
  uint32_t lastRefill = 0;
  // Notifications, sorted by position, and the streaming thread.
  std::vector<StreamNotification> entries;
  size_t current = 0;
  std::thread thread;
  std::atomic<bool> threadEnded{true};
  SoundLibrary* library = nullptr;
  // What the stream did (tests and the movie benchmark).
  uint32_t refills = 0;
};
