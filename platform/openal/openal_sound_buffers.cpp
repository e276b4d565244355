// OpenAL sound buffers; see openal_sound_buffers.h.
#define AL_ALEXT_PROTOTYPES
#include "platform/openal/openal_sound_buffers.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <set>
#include <thread>

namespace platform::openal {
namespace {

constexpr int kWatchMilliseconds = 2;
// A fixed figure for Caps. It is not asked of OpenAL, and CreateBuffer does not enforce it.
constexpr uint32_t kSourcesReported = 256;

// Bits other than 8 count as 16, and channels other than 2 as mono, so a format has to pass
// ValidFormat first.
ALenum AlFormat(const PcmFormat& f) {
  if (f.bits == 8) return f.channels == 2 ? AL_FORMAT_STEREO8 : AL_FORMAT_MONO8;
  return f.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
}

bool ValidFormat(const PcmFormat& f) {
  return f.rate >= 100 && f.rate <= 200000 && (f.channels == 1 || f.channels == 2) && (f.bits == 8 || f.bits == 16);
}

class AlBuffer;

// Owns one OpenAL device and its context, plus a thread that serves the streaming buffers. Several
// devices can exist at once, so the context is made current per thread and only while this
// device's lock is held. Buffers keep a reference to their device and must be destroyed before it.
class AlDevice final : public SoundBufferDevice {
 public:
  AlDevice(ALCdevice* device, ALCcontext* context) : device_(device), context_(context) {
    watcher_ = std::thread([this] { Watch(); });
  }
  // The lock is released before the join so that Watch can take it and see stopping_. The context
  // can go only after the thread has ended, since Watch makes it current.
  ~AlDevice() override {
    {
      std::lock_guard<std::mutex> hold(lock_);
      stopping_ = true;
    }
    wake_.notify_all();
    watcher_.join();
    alcDestroyContext(context_);
    alcCloseDevice(device_);
  }

  int32_t Caps(SoundDeviceCaps* caps) override {
    *caps = SoundDeviceCaps{DSCAPS_PRIMARYMONO | DSCAPS_PRIMARYSTEREO | DSCAPS_PRIMARY16BIT | DSCAPS_SECONDARYMONO |
                                DSCAPS_SECONDARYSTEREO | DSCAPS_SECONDARY16BIT,
                            kSourcesReported, kSourcesReported, DSSPEAKER_STEREO};
    return dsound::kOk;
  }
  int32_t SetCooperativeLevel(bool) override { return dsound::kOk; }
  int32_t CreateBuffer(const SoundBufferDesc& desc, std::unique_ptr<SoundBuffer>* out) override;
  int32_t DuplicateBuffer(SoundBuffer* original, std::unique_ptr<SoundBuffer>* out) override;
  int32_t SetListener(const ListenerParams& l) override {
    Scope use(*this);
    // The game's left-handed frame in OpenAL's right-handed one: z turned round.
    alListener3f(AL_POSITION, l.position.x, l.position.y, -l.position.z);
    alListener3f(AL_VELOCITY, l.velocity.x, l.velocity.y, -l.velocity.z);
    // A game listener facing (0, 0, 1) becomes (0, 0, -1), which is OpenAL's default forward
    // direction.
    const ALfloat orientation[6] = {l.front.x, l.front.y, -l.front.z, l.top.x, l.top.y, -l.top.z};
    alListenerfv(AL_ORIENTATION, orientation);
    alDopplerFactor(l.dopplerFactor);
    return alGetError() == AL_NO_ERROR ? dsound::kOk : dsound::kInvalidParam;
  }

  // The device's lock, with its context current on this thread.
  class Scope {
   public:
    // hold_ is initialized before the body runs, so the lock comes first and the context second.
    // The mutex is not recursive: a second Scope on the same thread would block forever.
    explicit Scope(AlDevice& d) : hold_(d.lock_) { alcSetThreadContext(d.context_); }
    // The body runs before hold_ is destroyed, so the context is taken off this thread while the
    // lock is still held.
    ~Scope() { alcSetThreadContext(nullptr); }
    std::unique_lock<std::mutex>& lock() { return hold_; }

   private:
    std::unique_lock<std::mutex> hold_;
  };

  // The set holds plain pointers and owns nothing; a buffer takes itself out in its destructor.
  void AddStream(AlBuffer* b) { streams_.insert(b); }      // lock held
  void RemoveStream(AlBuffer* b) { streams_.erase(b); }    // lock held
  std::condition_variable& blockDone() { return blockDone_; }
  ALCcontext* context() const { return context_; }

 private:
  void Watch();

  ALCdevice* device_;
  ALCcontext* context_;
  std::mutex lock_;
  std::condition_variable wake_;
  std::condition_variable blockDone_;
  bool stopping_ = false;
  std::set<AlBuffer*> streams_;
  std::thread watcher_;
};

// The sample bytes and their OpenAL buffer, shared by a buffer and its duplicates. A write through
// one of them sets dirty for the whole group.
struct SharedData {
  std::vector<uint8_t> bytes;
  ALuint buffer = 0;
  bool dirty = true;
  // Deleting the buffer needs the context current, so the last owner has to let go inside a Scope,
  // as ~AlBuffer does by resetting data_ itself.
  ~SharedData() {
    if (buffer) alDeleteBuffers(1, &buffer);
  }
};

class AlBuffer final : public SoundBuffer {
 public:
  // Takes no Scope, because CreateBuffer and DuplicateBuffer already hold one. A primary buffer
  // gets no source, which is why the other methods test IsPrimary first.
  AlBuffer(AlDevice& device, const SoundBufferDesc& desc, std::shared_ptr<SharedData> data)
      : device_(device), desc_(desc), data_(std::move(data)) {
    if (IsPrimary()) return;
    alGenSources(1, &source_);
    // Relative to the listener at distance zero, the sound plays centred wherever the listener
    // moves, until SetPan places it.
    alSourcei(source_, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source_, AL_POSITION, 0.0f, 0.0f, 0.0f);
  }
  ~AlBuffer() override {
    AlDevice::Scope use(device_);
    // Under the lock, this makes sure that Watch cannot call CollectPlayed on a buffer that is
    // being destroyed.
    device_.RemoveStream(this);
    if (source_) {
      alSourceStop(source_);
      // The source has to let go of its buffers before they can be deleted below.
      alSourcei(source_, AL_BUFFER, 0);
      alDeleteSources(1, &source_);
    }
    if (!blocks_.empty()) alDeleteBuffers(ALsizei(blocks_.size()), blocks_.data());
    data_.reset();  // deletes the OpenAL buffer with the last duplicate, context current
  }

  const SoundBufferDesc& desc() const { return desc_; }
  const std::shared_ptr<SharedData>& data() const { return data_; }
  bool IsPrimary() const { return desc_.flags & DSBCAPS_PRIMARYBUFFER; }

  int32_t Write(uint32_t offset, const void* bytes, uint32_t size) override {
    if (IsPrimary()) return dsound::kUnsupported;
    AlDevice::Scope use(device_);
    std::vector<uint8_t>& b = data_->bytes;
    // Written as a subtraction so that offset + size cannot overflow. With 8000 bytes, offset 7000
    // and size 1000 pass, while size 1001 is refused.
    if (offset > b.size() || size > b.size() - offset) return dsound::kInvalidParam;
    if (size) std::memcpy(b.data() + offset, bytes, size);
    data_->dirty = true;
    if (blockSize_) {
      // Marks each block the write touches, even in part: with blocks of 1000, offset 1500 and
      // size 1000 mark blocks 1 and 2. The size test keeps an empty write from wrapping the
      // subtraction. Blocks on the source are left alone, since OpenAL plays its own copy of them.
      for (uint32_t i = offset / blockSize_; size && i <= (offset + size - 1) / blockSize_; ++i)
        if (!queued_[i]) written_[i] = true;
      QueueWritten();
    }
    return dsound::kOk;
  }
  int32_t Restore() override { return dsound::kOk; }

  int32_t Play(bool looping) override {
    if (IsPrimary()) return dsound::kOk;
    AlDevice::Scope use(device_);
    alGetError();
    // A stream plays round its ring whatever looping says. playing_ is set before the blocks are
    // queued so that QueueWritten may start the source.
    if (blockSize_) {
      playing_ = true;
      QueueWritten();
      alSourcePlay(source_);
      return alGetError() == AL_NO_ERROR ? dsound::kOk : dsound::kGeneric;
    }
    // dirty belongs to the shared data and attached_ to this source, so a new duplicate passes
    // through here even when the samples have not changed.
    if (data_->dirty || !attached_) {
      // OpenAL does not let a buffer be refilled while a source holds it, so this source has to
      // let go first.
      alSourceStop(source_);
      alSourcei(source_, AL_BUFFER, 0);
      if (!data_->buffer) alGenBuffers(1, &data_->buffer);
      alBufferData(data_->buffer, AlFormat(desc_.format), data_->bytes.data(), ALsizei(data_->bytes.size()),
                   ALsizei(desc_.format.rate));
      alGetError();  // a duplicate still playing keeps the buffer busy: it plays the old data
      data_->dirty = false;
      alSourcei(source_, AL_BUFFER, ALint(data_->buffer));
      attached_ = true;
    }
    alSourcei(source_, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
    alSourcePlay(source_);
    return alGetError() == AL_NO_ERROR ? dsound::kOk : dsound::kGeneric;
  }

  int32_t Stop() override {
    if (IsPrimary()) return dsound::kOk;
    AlDevice::Scope use(device_);
    alSourceStop(source_);
    if (blockSize_) {
      playing_ = false;
      // Detaching empties the source's queue, so the queued flags must be cleared to match. The
      // written flags stay, and Play can queue those blocks again.
      alSourcei(source_, AL_BUFFER, 0);
      std::fill(queued_.begin(), queued_.end(), false);
    }
    return dsound::kOk;
  }

  int32_t Status(uint32_t* status) override {
    *status = 0;
    if (IsPrimary()) {
      *status = DSBSTATUS_PLAYING | DSBSTATUS_LOOPING;
      return dsound::kOk;
    }
    AlDevice::Scope use(device_);
    ALint state = AL_STOPPED, loop = AL_FALSE;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    alGetSourcei(source_, AL_LOOPING, &loop);
    // A stream counts as playing from Play to Stop, even while its source has run dry because the
    // next block was not written in time.
    if (state == AL_PLAYING || (blockSize_ && playing_)) *status |= DSBSTATUS_PLAYING;
    if (*status && (loop || blockSize_)) *status |= DSBSTATUS_LOOPING;
    return dsound::kOk;
  }

  int32_t SetVolume(int32_t v) override {
    // The volume is in hundredths of a decibel: 0 gives gain 1, -600 about 0.5, and -10000 gives
    // 0.00001.
    return Source([v](ALuint s) { alSourcef(s, AL_GAIN, float(std::pow(10.0, std::clamp(v, -10000, 0) / 2000.0))); });
  }
  int32_t SetPan(int32_t pan) override {
    // The pan as a direction round the listener's head.
    const float x = float(std::clamp(pan, -10000, 10000)) / 10000.0f;
    // The point lies on a circle of radius 1, so the pan changes the direction and not the
    // distance. A pan of 6000 gives x 0.6 and z -0.8, and 10000 is fully to the right.
    return Source([x](ALuint s) { alSource3f(s, AL_POSITION, x, 0.0f, -std::sqrt(1.0f - x * x)); });
  }
  int32_t SetFrequency(uint32_t hertz) override {
    // 44100 on a 22050 buffer gives 2.0, and 0 returns to the buffer's own rate.
    const float pitch = hertz ? float(hertz) / float(desc_.format.rate) : 1.0f;
    return Source([pitch](ALuint s) { alSourcef(s, AL_PITCH, std::clamp(pitch, 0.01f, 10.0f)); });
  }
  int32_t SetCurrentPosition(uint32_t byte) override {
    return Source([byte](ALuint s) { alSourcei(s, AL_BYTE_OFFSET, ALint(byte)); });
  }
  int32_t SetFormat(const PcmFormat& format) override {
    if (!IsPrimary()) return dsound::kInvalidParam;
    if (!ValidFormat(format)) return dsound::kInvalidParam;
    desc_.format = format;  // OpenAL mixes at the device's own rate
    return dsound::kOk;
  }

  int32_t SetBlocks(uint32_t blockSize) override {
    // The blocks must fill the buffer exactly: 8000 bytes in blocks of 1000 make 8, while blocks
    // of 3000 are refused.
    if (!(desc_.flags & DSBCAPS_CTRLPOSITIONNOTIFY) || blockSize == 0 || desc_.size % blockSize) return dsound::kInvalidParam;
    AlDevice::Scope use(device_);
    const uint32_t count = desc_.size / blockSize;
    blockSize_ = blockSize;
    blocks_.assign(count, 0);
    alGenBuffers(ALsizei(count), blocks_.data());
    queued_.assign(count, false);
    written_.assign(count, true);  // what the ring holds now plays first
    nextQueue_ = 0;
    done_.clear();
    device_.AddStream(this);
    return dsound::kOk;
  }

  // Returns the oldest finished block, one for each call, or -1 after a timeout or a Wake with
  // none finished. The wait gives up the device lock, and since all buffers share one condition
  // variable, the predicate looks at this buffer's own state.
  int WaitBlockDone(int timeoutMs) override {
    AlDevice::Scope use(device_);
    alcSetThreadContext(nullptr);  // nothing of OpenAL is called while waiting
    device_.blockDone().wait_for(use.lock(), std::chrono::milliseconds(timeoutMs),
                                 [this] { return !done_.empty() || woken_; });
    woken_ = false;
    if (done_.empty()) return -1;
    const int block = done_.front();
    done_.pop_front();
    return block;
  }
  void Wake() override {
    {
      AlDevice::Scope use(device_);
      // The flag is set under the lock and stays set until the next WaitBlockDone returns, so a
      // wake that comes just before the wait is not lost.
      woken_ = true;
    }
    device_.blockDone().notify_all();
  }
  void DropBlockEvents() override {
    AlDevice::Scope use(device_);
    done_.clear();
  }

  // The watcher (device lock held, context current): takes the played-out
  // blocks off the source and restarts a source that ran dry.
  bool CollectPlayed() {
    if (!blockSize_ || !playing_) return false;
    ALint processed = 0;
    alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
    bool any = false;
    while (processed-- > 0) {
      ALuint b = 0;
      // OpenAL hands back the oldest played buffer, and its place in blocks_ is the block number
      // that WaitBlockDone reports.
      alSourceUnqueueBuffers(source_, 1, &b);
      auto it = std::find(blocks_.begin(), blocks_.end(), b);
      if (it == blocks_.end()) continue;
      const size_t i = size_t(it - blocks_.begin());
      queued_[i] = false;
      // A played block needs a new Write before QueueWritten takes it again, so old sound is not
      // repeated.
      written_[i] = false;
      done_.push_back(int(i));
      any = true;
    }
    ALint state = AL_STOPPED, queued = 0;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    alGetSourcei(source_, AL_BUFFERS_QUEUED, &queued);
    // With an empty queue there is nothing to restart; QueueWritten starts the source when the
    // next block arrives.
    if (state != AL_PLAYING && queued > 0) alSourcePlay(source_);
    return any;
  }

 private:
  // Runs one source call under the device lock. The old error is cleared first, so the result
  // speaks for f alone. A primary buffer has no source, and the call succeeds without doing
  // anything.
  template <typename F>
  int32_t Source(F f) {
    if (IsPrimary()) return dsound::kOk;
    AlDevice::Scope use(device_);
    alGetError();
    f(source_);
    return alGetError() == AL_NO_ERROR ? dsound::kOk : dsound::kInvalidParam;
  }

  // Queues the written blocks in ring order (device lock held).
  void QueueWritten() {
    bool added = false;
    // Stops at the first block that is unwritten or still queued, which keeps the ring order and
    // ends the loop when the ring is full. With nextQueue_ at 1 and only blocks 1 and 2 ready,
    // both are queued and nextQueue_ becomes 3.
    while (!queued_[nextQueue_] && written_[nextQueue_]) {
      const ALuint b = blocks_[nextQueue_];
      // This copies the block out of the ring. Refilling is allowed because a block that is not
      // marked queued is no longer on the source.
      alBufferData(b, AlFormat(desc_.format), data_->bytes.data() + size_t(nextQueue_) * blockSize_,
                   ALsizei(blockSize_), ALsizei(desc_.format.rate));
      alSourceQueueBuffers(source_, 1, &b);
      queued_[nextQueue_] = true;
      nextQueue_ = (nextQueue_ + 1) % uint32_t(blocks_.size());
      added = true;
    }
    if (added && playing_) {
      ALint state = AL_STOPPED;
      alGetSourcei(source_, AL_SOURCE_STATE, &state);
      if (state != AL_PLAYING) alSourcePlay(source_);
    }
  }

  AlDevice& device_;
  SoundBufferDesc desc_;
  std::shared_ptr<SharedData> data_;
  ALuint source_ = 0;
  bool attached_ = false;
  // Streaming.
  uint32_t blockSize_ = 0;
  std::vector<ALuint> blocks_;
  // For each block: queued_ while it is on the source, and written_ from a Write until it has been
  // played.
  std::vector<bool> queued_, written_;
  uint32_t nextQueue_ = 0;
  bool playing_ = false;
  // Numbers of the played blocks, oldest first, kept until WaitBlockDone takes them or
  // DropBlockEvents clears them.
  std::deque<int> done_;
  bool woken_ = false;
};

int32_t AlDevice::CreateBuffer(const SoundBufferDesc& desc, std::unique_ptr<SoundBuffer>* out) {
  const bool primary = desc.flags & DSBCAPS_PRIMARYBUFFER;
  if (!primary && (desc.size == 0 || !ValidFormat(desc.format))) return dsound::kInvalidParam;
  Scope use(*this);
  alGetError();
  auto data = std::make_shared<SharedData>();
  // Silence is 0x80 in unsigned 8-bit samples and 0 in signed 16-bit ones.
  if (!primary) data->bytes.assign(desc.size, desc.format.bits == 8 ? 0x80 : 0);
  auto buffer = std::make_unique<AlBuffer>(*this, desc, std::move(data));
  if (alGetError() != AL_NO_ERROR) return dsound::kOutOfMemory;
  *out = std::move(buffer);
  return dsound::kOk;
}

int32_t AlDevice::DuplicateBuffer(SoundBuffer* original, std::unique_ptr<SoundBuffer>* out) {
  auto* from = dynamic_cast<AlBuffer*>(original);
  // A null or foreign buffer fails the cast and is refused. A primary buffer has no samples to
  // share.
  if (!from || from->IsPrimary()) return dsound::kInvalidParam;
  Scope use(*this);
  alGetError();
  // The duplicate shares the samples but gets its own source, so both can play at the same time.
  auto buffer = std::make_unique<AlBuffer>(*this, from->desc(), from->data());
  if (alGetError() != AL_NO_ERROR) return dsound::kOutOfMemory;
  *out = std::move(buffer);
  return dsound::kOk;
}

void AlDevice::Watch() {
  std::unique_lock<std::mutex> hold(lock_);
  while (!stopping_) {
    // The wait releases the lock so that other threads can use the device, and the predicate ends
    // it early only for stopping_.
    wake_.wait_for(hold, std::chrono::milliseconds(kWatchMilliseconds), [this] { return stopping_; });
    if (stopping_) break;
    alcSetThreadContext(context_);
    bool any = false;
    // The |= calls CollectPlayed on each stream even when any is already true; a short-circuit ||
    // would skip the rest.
    for (AlBuffer* b : streams_) any |= b->CollectPlayed();
    alcSetThreadContext(nullptr);
    if (any) blockDone_.notify_all();
  }
}

class AlSystem final : public SoundBufferSystem {
 public:
  std::vector<SoundDevice> Devices() override {
    std::vector<SoundDevice> list{{"", "Primary Sound Driver", "OpenAL"}};
    const ALCchar* names = alcGetString(nullptr, ALC_DEVICE_SPECIFIER);
    for (const ALCchar* n = names; n && *n; n += std::strlen(n) + 1) list.push_back({n, n, "OpenAL"});
    return list;
  }
  int32_t CreateDevice(const std::string& id, std::unique_ptr<SoundBufferDevice>* out) override {
    ALCdevice* device = alcOpenDevice(id.empty() ? nullptr : id.c_str());
    if (!device) return dsound::kNoDriver;
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context) {
      // An AlDevice closes the device in its destructor, but none exists yet on this path, so it
      // is closed here.
      alcCloseDevice(device);
      return dsound::kNoDriver;
    }
    *out = std::make_unique<AlDevice>(device, context);
    return dsound::kOk;
  }
};

}  // namespace

SoundBufferSystem& SoundBufferSystemInstance() {
  static AlSystem system;
  return system;
}

}  // namespace platform::openal
