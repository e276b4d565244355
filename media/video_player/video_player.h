// The publisher's movie player: plays one QEV movie at a time. A reader
// thread reads frames ahead into a table of frame slots; each frame's
// picture is decoded into a surface, a window's picture buffer or caller
// memory, and its YRD audio into 16-bit PCM that goes out through the
// platform's wave output (or a sound-library stream). The audio paces the
// pictures (one frame each time the output has used up one frame period of
// PCM); a silent movie is paced by a periodic timer. After each frame shown
// the caller's frame callback runs, on the thread that stepped the frame.
#pragma once

#include "media/qev/qev_blit.h"
#include "media/qev/qev_file.h"
#include "media/yrd/yrd_codec.h"
#include "platform/bounded_semaphore.h"
#include "platform/input_file.h"
#include "platform/wave_output.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class SoundLibrary;
class DirectDrawLibrary;
struct SoundStream;
struct QevDecoder;

inline constexpr int32_t kVideoPlayerVersion = 20200;

// PlayerStatus.
inline constexpr int32_t kPlayerOk = 0;
inline constexpr int32_t kPlayerOutOfMemory = 1;
inline constexpr int32_t kPlayerOpenRefused = 2;
inline constexpr int32_t kPlayerStartRefused = 3;  // also a read error
inline constexpr int32_t kPlayerNoPicture = 4;
inline constexpr int32_t kPlayerWrongVersion = 5;
inline constexpr int32_t kPlayerSoundLibraryFailed = 6;
inline constexpr int32_t kPlayerDibFailed = 8;
inline constexpr int32_t kPlayerEndOfFrames = 9;
inline constexpr int32_t kPlayerUnsupportedFormat = 10;
inline constexpr int32_t kPlayerThreadFailed = 11;
inline constexpr int32_t kPlayerAudioError = 12;
inline constexpr int32_t kPlayerWaveOutError = 13;

// Output modes of Start.
inline constexpr int32_t kOutputSurface = 0;  // target: platform::Surface*, other: platform::Window*
inline constexpr int32_t kOutputWindow = 1;   // target: platform::Window*; the picture in DibPixels()
inline constexpr int32_t kOutputMemory = 2;   // target: memory of DIB width x height x bytes per pixel

// Init flags: the player makes its own libraries.
inline constexpr uint8_t kPlayerOwnSoundLibrary = 0x1;
inline constexpr uint8_t kPlayerOwnDirectDrawLibrary = 0x2;

inline constexpr int kWaveBufferCount = 32;
// The largest frame the player takes (a damaged header is not allocated for).
inline constexpr int32_t kPlayerMaxFrameSide = 4096;

using PlayerFrameCallback = void (*)(void* user);

class VideoPlayer {
 public:
  VideoPlayer();
  ~VideoPlayer();
  VideoPlayer(const VideoPlayer&) = delete;
  VideoPlayer& operator=(const VideoPlayer&) = delete;

  int32_t Init(int32_t version, uint8_t flags, SoundLibrary* soundLibrary, DirectDrawLibrary* directDraw);
  bool SetSoundLibraryOutput(uint8_t on);
  bool SetFrameCallback(PlayerFrameCallback callback, void* user);
  void SetOrigin(int32_t x, int32_t y);
  // `path` is a host path; bits 15, 16 or 32.
  int32_t Open(const std::string& path, int32_t bits);
  int32_t SetOutputFormat(int32_t bits);
  int32_t Start(void* target, int32_t mode, void* other, int32_t queueLength);
  void Stop();
  void Close();
  void ReleaseLibraries();

  int32_t FrameWidth() const { return frameWidth_; }
  int32_t FrameHeight() const { return frameHeight_; }
  int32_t FrameCount() const { return frameCount_; }
  float FrameRate() const { return frameRate_; }
  int32_t BytesPerPixel() const { return bytesPerPixel_; }
  int32_t GreenBits() const { return greenBits_; }
  bool Playing() const { return playing_; }
  bool IsOpen() const { return open_; }
  int32_t Status() const { return status_; }
  int32_t SlotCount() const { return slotCount_; }
  bool AudioActive() const { return audioActive_; }
  bool StreamActive() const { return streamActive_; }
  int32_t PcmBytesPerFrame() const { return pcmBytesPerFrame_; }
  int32_t SampleRate() const { return sampleRate_; }
  bool Stereo() const { return stereo_; }
  uint32_t TimerPeriod() const { return timerPeriod_; }
  // Mode 1: the picture the window shows (DIB width x height pixels).
  const uint8_t* DibPixels() const { return dib_.data(); }
  // What has happened so far: frames shown (callbacks) and audio periods
  // taken from the output (wave buffers done and refilled, stream blocks).
  int64_t FramesShown() const { return framesShown_; }
  int64_t PeriodsConsumed() const { return periodsConsumed_; }

 private:
  struct FrameRecord {
    std::vector<uint8_t> data;  // the frame body behind its frame word
    int32_t number = 0;
  };

  void Reset();
  void WaitWhileClosing();
  int32_t StartPlayback(void* target, int32_t mode, void* other);
  int32_t ReadHeader(int32_t bits);
  int32_t SetUpAudio(const uint8_t* chunk, uint32_t length);
  int32_t StartWaveOut();
  int32_t StartStream();
  bool StartTimer(uint32_t periodMs);
  void StopTimer();
  void ReaderThread();
  int32_t ReadFrame();
  int32_t FrameStep(int32_t n, uint8_t* audio, int32_t audioLength, bool* shown);
  void DecodePicture(const QevChunk& picture, bool* ok);
  int32_t DecodeAudio(int32_t n, const FrameRecord& frame, uint8_t* audio, int32_t audioLength);
  void EndPlayback(int32_t status);
  void AudioThread();
  FrameRecord* FindFrame(int32_t n);  // lock_ held
  void ShowFrame();

  static void WaveOutDone(void* user);
  static void TimerTick(void* user);
  static int StreamFormatCallback(const char*, int32_t* size, int32_t* rate, int32_t* bits, int32_t* channels,
                                  void* user);
  static int StreamFillCallback(void* buffer, int32_t length, void* user);
  static int32_t StreamSeekCallback(int32_t, int32_t, void*);
  static void StreamCloseCallback(void*);

  uint8_t header_[kQevHeaderSize] = {};
  int32_t frameWidth_ = 0, frameHeight_ = 0;
  // Set by the caller while frames are stepped (the movie task sets it after Start).
  std::atomic<int32_t> originX_{0}, originY_{0};
  int32_t frameCount_ = 0;
  int32_t framesRead_ = 0;
  int32_t currentFrame_ = 0;  // lock_
  int32_t bytesPerPixel_ = 2;
  float frameRate_ = 15.0f;
  int32_t redBits_ = 5, greenBits_ = 5, blueBits_ = 5, alphaBits_ = 0;
  uint32_t redMask_ = 0, greenMask_ = 0, blueMask_ = 0, alphaMask_ = 0;
  int32_t mode_ = kOutputSurface;
  int32_t dibWidth_ = 0, dibHeight_ = 0;
  std::vector<uint8_t> bufferA_, bufferB_;
  int current_ = 0;  // 0: A is decoded into next, 1: B
  std::atomic<bool> playing_{false};
  bool closing_ = false;   // lock_
  bool inFrame_ = false;   // lock_
  bool readerStarted_ = false;  // lock_
  bool readerDone_ = false;     // lock_: the reader has left its loop
  bool stepFailed_ = false;     // lock_
  // lock_: Start is setting up the outputs and threads; the reader's close
  // at the end of the movie (or on an error) waits for it to finish.
  bool starting_ = false;
  std::atomic<bool> audioActive_{false};
  std::atomic<bool> open_{false};
  bool streamActive_ = false;
  bool displaySwitchFailed_ = true;  // the desktop mode is never switched here
  uint8_t soundOutputWanted_ = 255;
  uint8_t ownedLibraries_ = 0;
  int32_t slotCount_ = 0;
  uint8_t* outputTarget_ = nullptr;
  std::vector<uint8_t> dib_;
  std::atomic<int32_t> status_{kPlayerOk};
  void* window_ = nullptr;
  void* callbackUser_ = nullptr;
  PlayerFrameCallback callback_ = nullptr;
  std::unique_ptr<QevDecoder> decoder_;
  BlitRect blit_;
  void* targetSurface_ = nullptr;  // platform::Surface*
  SoundLibrary* soundLibrary_ = nullptr;
  DirectDrawLibrary* directDraw_ = nullptr;
  SoundStream* stream_ = nullptr;
  int32_t totalPcmBytes_ = 0;
  int32_t sampleRate_ = 0;
  bool stereo_ = false;
  int32_t pcmBytesPerFrame_ = 0;
  std::unique_ptr<platform::WaveOut> waveOut_;
  std::unique_ptr<platform::BoundedSemaphore> audioSemaphore_;
  int32_t waveIndex_ = 0;
  std::vector<std::vector<uint8_t>> waveBuffers_;
  StreamDatas audioStream_;
  std::unique_ptr<platform::BoundedSemaphore> slotSemaphore_;
  std::thread reader_, audioThread_;
  platform::InputFile file_;
  int64_t fileSize_ = 0;  // bytes, found at Open
  std::vector<std::unique_ptr<FrameRecord>> slots_;  // lock_
  std::unique_ptr<platform::PeriodicTimer> timer_;
  bool timerActive_ = false;
  std::atomic<bool> firstTick_{false};
  uint32_t timerPeriod_ = 0;
  std::atomic<bool> timerBusy_{false};
  std::atomic<int64_t> framesShown_{0};
  std::atomic<int64_t> periodsConsumed_{0};
  // One lock over the handshake of Close with the frame steps (playing,
  // closing, in-frame) and the slot table.
  std::mutex lock_;
  std::condition_variable changed_;
};
