// Sound buffers: what the media libraries' sound library needs of the sound
// card, in DirectSound's terms. A device has capabilities, a primary buffer
// whose format sets the output, and secondary buffers of PCM that play once
// or looping, with a volume in hundredths of a decibel, a pan, a frequency
// and a play position; duplicates share their original's data; a 3D
// listener places the ear. Streaming buffers play as a ring of equal blocks
// and report the end of each block as it is played out (where DirectSound
// signalled position notifications). Results use DirectSound's codes.
#pragma once

#include "platform/sound_mixer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

namespace dsound {
constexpr int32_t kOk = 0;                                           // DS_OK
constexpr int32_t kAllocated = static_cast<int32_t>(0x8878000Au);     // DSERR_ALLOCATED
constexpr int32_t kNoDriver = static_cast<int32_t>(0x88780078u);      // DSERR_NODRIVER
constexpr int32_t kBufferLost = static_cast<int32_t>(0x88780096u);    // DSERR_BUFFERLOST
constexpr int32_t kInvalidParam = static_cast<int32_t>(0x80070057u);  // DSERR_INVALIDPARAM
constexpr int32_t kOutOfMemory = static_cast<int32_t>(0x8007000Eu);   // DSERR_OUTOFMEMORY
constexpr int32_t kUnsupported = static_cast<int32_t>(0x80004001u);   // DSERR_UNSUPPORTED
constexpr int32_t kGeneric = static_cast<int32_t>(0x80004005u);       // DSERR_GENERIC
}  // namespace dsound

// Buffer capabilities (DSBCAPS_*).
constexpr uint32_t DSBCAPS_PRIMARYBUFFER = 0x1;
constexpr uint32_t DSBCAPS_STATIC = 0x2;
constexpr uint32_t DSBCAPS_LOCHARDWARE = 0x4;
constexpr uint32_t DSBCAPS_LOCSOFTWARE = 0x8;
constexpr uint32_t DSBCAPS_CTRL3D = 0x10;
constexpr uint32_t DSBCAPS_CTRLFREQUENCY = 0x20;
constexpr uint32_t DSBCAPS_CTRLPAN = 0x40;
constexpr uint32_t DSBCAPS_CTRLVOLUME = 0x80;
constexpr uint32_t DSBCAPS_CTRLPOSITIONNOTIFY = 0x100;
constexpr uint32_t DSBCAPS_GETCURRENTPOSITION2 = 0x10000;
constexpr uint32_t DSBCAPS_MUTE3DATMAXDISTANCE = 0x20000;

// Buffer status (DSBSTATUS_*).
constexpr uint32_t DSBSTATUS_PLAYING = 0x1;
constexpr uint32_t DSBSTATUS_BUFFERLOST = 0x2;
constexpr uint32_t DSBSTATUS_LOOPING = 0x4;

// Device capability flags (DSCAPS_*) and speaker layouts.
constexpr uint32_t DSCAPS_PRIMARYMONO = 0x1;
constexpr uint32_t DSCAPS_PRIMARYSTEREO = 0x2;
constexpr uint32_t DSCAPS_PRIMARY16BIT = 0x8;
constexpr uint32_t DSCAPS_SECONDARYMONO = 0x100;
constexpr uint32_t DSCAPS_SECONDARYSTEREO = 0x200;
constexpr uint32_t DSCAPS_SECONDARY16BIT = 0x800;
constexpr uint32_t DSSPEAKER_STEREO = 4;

struct SoundDeviceCaps {
  uint32_t flags = 0;
  uint32_t hardwareMixingBuffers = 0;     // dwMaxHwMixingAllBuffers
  uint32_t hardwareStreamingBuffers = 0;  // dwMaxHwMixingStreamingBuffers
  uint32_t speakerConfig = DSSPEAKER_STEREO;
};

// Integer PCM, interleaved.
struct PcmFormat {
  uint32_t rate = 22050;
  uint16_t channels = 2;
  uint16_t bits = 16;
  uint32_t BlockAlign() const { return uint32_t(channels) * (bits / 8u); }
  uint32_t BytesPerSecond() const { return rate * BlockAlign(); }
};

struct SoundBufferDesc {
  uint32_t flags = 0;  // DSBCAPS_*
  uint32_t size = 0;   // bytes (0 for the primary buffer)
  PcmFormat format;
};

// The 3D listener (DS3DLISTENER's parameters).
struct ListenerParams {
  SoundVec position;
  SoundVec velocity;
  SoundVec front{0.0f, 0.0f, 1.0f};
  SoundVec top{0.0f, 1.0f, 0.0f};
  float distanceFactor = 1.0f;
  float rolloffFactor = 1.0f;
  float dopplerFactor = 1.0f;
};

class SoundBuffer {
 public:
  virtual ~SoundBuffer() = default;
  // Copies `size` bytes to `offset` (Lock, copy, Unlock); kBufferLost while
  // the buffer is lost.
  virtual int32_t Write(uint32_t offset, const void* data, uint32_t size) = 0;
  virtual int32_t Restore() = 0;
  virtual int32_t Play(bool looping) = 0;
  virtual int32_t Stop() = 0;
  virtual int32_t Status(uint32_t* status) = 0;  // DSBSTATUS_*
  virtual int32_t SetVolume(int32_t hundredthsOfDecibel) = 0;  // -10000..0
  virtual int32_t SetPan(int32_t pan) = 0;                     // -10000 left..10000 right
  virtual int32_t SetFrequency(uint32_t hertz) = 0;            // 0: the buffer's own rate
  virtual int32_t SetCurrentPosition(uint32_t byte) = 0;
  // The primary buffer: the output format.
  virtual int32_t SetFormat(const PcmFormat& format) = 0;

  // Streaming buffers (DSBCAPS_CTRLPOSITIONNOTIFY): the buffer plays as a
  // ring of blocks of `blockSize` bytes; a block written after it was
  // played out plays again when the ring comes round to it.
  virtual int32_t SetBlocks(uint32_t blockSize) = 0;
  // Waits until the next block has been played out and returns its index;
  // -1 after Wake or when `timeoutMs` passed.
  virtual int WaitBlockDone(int timeoutMs) = 0;
  virtual void Wake() = 0;
  // Forgets the blocks played out but not yet taken (a stream that fell
  // behind starts again from where it stands).
  virtual void DropBlockEvents() = 0;
};

class SoundBufferDevice {
 public:
  virtual ~SoundBufferDevice() = default;
  virtual int32_t Caps(SoundDeviceCaps* caps) = 0;
  virtual int32_t SetCooperativeLevel(bool exclusive) = 0;
  virtual int32_t CreateBuffer(const SoundBufferDesc& desc, std::unique_ptr<SoundBuffer>* out) = 0;
  // A buffer that plays `original`'s data with settings of its own.
  virtual int32_t DuplicateBuffer(SoundBuffer* original, std::unique_ptr<SoundBuffer>* out) = 0;
  virtual int32_t SetListener(const ListenerParams& listener) = 0;
};

class SoundBufferSystem {
 public:
  virtual ~SoundBufferSystem() = default;
  // The output devices; the first is the system's default (empty id).
  virtual std::vector<SoundDevice> Devices() = 0;
  virtual int32_t CreateDevice(const std::string& id, std::unique_ptr<SoundBufferDevice>* out) = 0;
};

}  // namespace platform
