// SoundLibrary: streamed sounds. The ring is a looping buffer of blocks;
// the end of each block played out is reported by the platform, and the
// stream's thread runs the notification entries of that block in order
// under the buffer lock: the refill of the block, and at the end of the
// data the end routine.
#include "media/sound_lib/sound_stream.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

// Refill and End run on the stream's thread with bufferLock_ held. The caller's callbacks they
// invoke must not close the stream, because CloseStream joins that same thread.
struct SoundStreamAccess {
  static void Refill(SoundStream* s, int32_t entry);
  static void End(SoundStream* s, int32_t entry);
  static void Thread(SoundStream* s);
};

namespace {

constexpr int kWaitMilliseconds = 50;

// 32 blocks of about 1/32 s each, a multiple of 4 bytes.
uint32_t DefaultBlockSize(int32_t bits, int32_t rate, int32_t channels) {
  const uint32_t perSecond = uint32_t(bits / 8) * uint32_t(rate) * uint32_t(channels);
  // Both divisions round up. 16-bit stereo at 22050 Hz is 88200 bytes a second, which gives 2757
  // and then 2760, the next multiple of 4.
  return ((perSecond + 31) / 32 + 3) / 4 * 4;
}

// Takes the place of a missing seek callback so that the calls need no null test; the kept value
// is then 0.
int32_t NopSeek(int32_t, int32_t, void*) { return 0; }

}  // namespace

// Used only by later opens with kStreamLibraryBlocks, where OpenStream raises them to at least 2
// blocks of 4 bytes.
int32_t SoundLibrary::SetStreamBlocks(int32_t count, int32_t blockSize) {
  streamBlockCount_ = count;
  streamBlockSize_ = blockSize;
  return 1;
}

void SoundStreamAccess::Refill(SoundStream* s, int32_t entry) {
  SoundLibrary& lib = *s->library;
  SoundBufferRecord* b = s->ring;
  const uint32_t block = uint32_t(s->entries[size_t(entry)].block);
  if (s->beforeRefill) s->beforeRefill(s);
  const uint32_t now = lib.Now();
  if (now - s->lastRefill > s->ringMs) {
    // Fallen behind by more than the ring: the blocks reported meanwhile
    // are dropped and the ring goes on from this one.
    b->buffer->DropBlockEvents();
  }
  // The inner min keeps the unsigned subtraction from wrapping when done is past total. With total
  // 100000, done 99000 and blocks of 2760, n is 1000; once done reaches total, n is 0.
  const uint32_t n = std::min(s->blockSize, s->total - std::min(s->total, s->done));
  std::fill(s->block.begin(), s->block.end(), uint8_t(0));
  if (n == 0 || s->read(s->block.data(), int32_t(n), s->user)) {
    if (n == s->blockSize) {
      s->done += n;
    } else if (s->flags & kStreamRewind) {
      if (s->onLoop) s->onLoop(s);
      s->seek(s->kept, kSeekKindRewind, s->user);
      // The block is completed with data from after the rewind, so the loop has no gap. done then
      // restarts at that amount.
      const uint32_t rest = s->blockSize - n;
      if (!s->read(s->block.data() + n, int32_t(rest), s->user)) {
        lib.Fail(kSndReadCallbackFailed);
        return;
      }
      s->done = rest;
    } else {
      s->done += n;  // the rest of the block stays silent
    }
  } else {
    lib.Fail(kSndReadCallbackFailed);
  }
  lib.FillBuffer(*b, block * s->blockSize, s->block.data(), s->blockSize);
  // The time taken before the read, so a slow read counts towards falling behind.
  s->lastRefill = now;
  ++s->refills;
}

void SoundStreamAccess::End(SoundStream* s, int32_t) {
  if (s->flags & kStreamRewind) return;
  // lapsLeft starts as the number of whole rings in the data. For 2.5 rings it is 2 and the end
  // entry lies halfway round: the first two passes bring it to 0, and the third makes it -1 and
  // stops the ring.
  if (--s->lapsLeft >= 0) return;
  SoundBufferRecord* b = s->ring;
  b->flags |= kBufferStopRequested;
  b->buffer->Stop();
  if (s->onEnd) s->onEnd(s);
}

void SoundStreamAccess::Thread(SoundStream* s) {
  SoundLibrary& lib = *s->library;
  SoundBufferRecord* b = s->ring;
  platform::SoundBuffer* ring = b->buffer.get();
  while (s->current < s->entries.size()) {
    {
      // Held only to read the flag and dropped before the wait, so CloseStream can set the flag
      // while the thread waits.
      std::lock_guard<std::recursive_mutex> hold(lib.bufferLock_);
      if (b->flags & kBufferStopRequested) break;
    }
    const int done = ring->WaitBlockDone(kWaitMilliseconds);
    if (done < 0) continue;
    std::lock_guard<std::recursive_mutex> hold(lib.bufferLock_);
    if (b->flags & kBufferStopRequested) break;
    // The entries of the block played out, in order, from the current
    // one; the current entry wraps round to the first with the looping ring.
    const size_t count = s->entries.size();
    // Searching on from the current entry lets the thread jump over blocks whose events were
    // dropped.
    size_t i = s->current;
    size_t step = 0;
    while (step < count && s->entries[i].block != done) {
      i = (i + 1) % count;
      ++step;
    }
    if (step == count) continue;
    // The flag is tested before each entry because End sets it, and a Refill that follows in the
    // same block must not run. The loop ends because the ring has at least two blocks, each with
    // its own entry.
    while (s->entries[i].block == done && !(b->flags & kBufferStopRequested)) {
      s->entries[i].callback(s, int32_t(i));
      i = (i + 1) % count;
    }
    s->current = i;
  }
  std::lock_guard<std::recursive_mutex> hold(lib.bufferLock_);
  ring->Stop();
  s->entries.clear();
  s->threadEnded = true;
}

// Data shorter than the ring is played as a loaded sound; longer data gets a ring, its
// notification entries and a thread. *stream is written only on success, and the caller then gives
// it back through CloseStream.
int32_t SoundLibrary::OpenStream(const char* name, uint32_t flags, SoundStream** stream, SoundOpenCallback open,
                                 SoundReadCallback read, SoundSeekCallback seek, SoundCloseCallback close,
                                 void* user) {
  if (!name) return Fail(kSndInvalidArgument, 1);
  if (!stream) return Fail(kSndInvalidArgument, 3);
  if (!open || !read) return Fail(kSndInvalidArgument, 4);
  if (!deviceOpen_) return Fail(kSndNoDeviceOpen);
  auto s = std::make_unique<SoundStream>();
  s->library = this;
  s->open = open;
  s->read = read;
  s->seek = seek ? seek : &NopSeek;
  s->close = close;
  s->user = user;
  int32_t size = 0, rate = 0, bits = 0, channels = 0;
  if (!open(name, &size, &rate, &bits, &channels, user) || size < 0 || rate <= 0 || (bits != 8 && bits != 16) ||
      (channels != 1 && channels != 2))
    return Fail(kSndOpenCallbackFailed);
  if (flags & kStreamLoop) flags |= kStreamRewind;
  if (flags & kStreamLibraryBlocks) {
    s->blockCount = uint32_t(std::max(streamBlockCount_, 2));
    s->blockSize = uint32_t(std::max(streamBlockSize_, 4));
  } else {
    s->blockCount = 32;
    s->blockSize = DefaultBlockSize(bits, rate, channels);
  }
  const uint32_t frameBytes = uint32_t(bits / 8 * channels);
  // Blocks hold whole frames, or a refill could split a sample or swap channels. A frame is at
  // most 4 bytes, so the smallest block of 4 never drops to 0.
  s->blockSize -= s->blockSize % frameBytes;
  const uint64_t ring = uint64_t(s->blockCount) * s->blockSize;
  if (ring > 0x10000000u) return Fail(kSndInvalidArgument, 2);
  s->total = uint32_t(size);
  s->flags = flags;
  // A ring of 88320 bytes in 16-bit stereo at 22050 Hz lasts 1001 ms.
  s->ringMs = uint32_t(ring * 1000 / (uint64_t(frameBytes) * uint32_t(rate)));

  if (s->total < ring) {
    // Short enough to be loaded whole and played as an ordinary sound.
    if (close) close(user);
    SoundRecord* sound = LoadSound(name, open, read, close, user);
    if (!sound) return 0;
    s->wholeSound = sound;
    if (PlaySound2D(sound, (flags & kStreamLoop) ? kPlayLoop : 0) < 0) {
      FreeSound(sound);
      return 0;
    }
    *stream = s.release();
    return 1;
  }

  auto record = std::make_unique<SoundRecord>();
  record->name = name;
  record->bufferSize = uint32_t(ring);
  record->format.rate = uint32_t(rate);
  record->format.bits = uint16_t(bits);
  record->format.channels = uint16_t(channels);
  sounds_.push_back(std::move(record));
  s->ringSound = sounds_.back().get();
  // Releases the buffer before its sound. Passing lastError_ and errorDetail_ through keeps the
  // report of the step that failed.
  auto dropRing = [this, &s](int32_t code, int32_t detail) {
    if (s->buffer >= 0) ReleaseBuffer(s->buffer);
    FreeSound(s->ringSound);
    return Fail(code, detail);
  };
  s->buffer = TakeBuffer(s->ringSound, kRequest2D | kRequestNotify);
  if (s->buffer < 0) return dropRing(lastError_, errorDetail_);
  SoundBufferRecord& b = *buffers_[size_t(s->buffer)];
  s->ring = &b;
  // These marks keep TakeBuffer from evicting the ring to make room for another sound.
  b.flags |= kBufferStreaming | kBufferStreamed;
  s->kept = s->seek(0, kSeekKindStart, user);
  std::vector<uint8_t> first(size_t(ring), 0);
  if (!read(first.data(), int32_t(ring), user)) return dropRing(kSndReadCallbackFailed, 0);
  s->done = uint32_t(ring);
  s->block.assign(s->blockSize, 0);
  for (uint32_t i = 0; i < s->blockCount; ++i)
    s->entries.push_back({kNotifyBytes, (i + 1) * s->blockSize - 1, &SoundStreamAccess::Refill, 0});
  uint32_t end = uint32_t(s->total % ring);
  end -= end % frameBytes;
  s->entries.push_back({kNotifyBytes, end, &SoundStreamAccess::End, 0});
  s->lapsLeft = int32_t(s->total / ring);
  if (!FillBuffer(b, 0, first.data(), uint32_t(ring))) return dropRing(lastError_, errorDetail_);

  // Notifications: sorted by position, each reported by the end of the
  // block that holds it.
  std::stable_sort(s->entries.begin(), s->entries.end(),
                   [](const StreamNotification& a, const StreamNotification& c) { return a.position < c.position; });
  for (StreamNotification& e : s->entries) {
    uint32_t offset = e.position;
    if (e.kind == kNotifyPercent) offset = uint32_t(uint64_t(e.position) * ring / 100);
    // With blocks of 2760, byte 5519 lies in block 1. The min keeps 100 percent, which is one byte
    // past the ring, in the last block.
    e.block = int32_t(std::min<uint64_t>(offset / s->blockSize, s->blockCount - 1));
  }
  if (b.buffer->SetBlocks(s->blockSize) != platform::dsound::kOk) {
    s->entries.clear();
    return dropRing(kSndNotificationsFailed, 0);
  }
  s->current = 0;
  if (flags & kStreamLoop) b.flags |= kBufferLoopAtEnd;
  b.flags |= flags | kBufferPlaying | kBufferLoop;
  // Set before the thread starts, or the first refill would seem far behind and drop block events.
  s->lastRefill = Now();
  b.lastPlay = s->lastRefill;
  s->threadEnded = false;
  SoundStream* raw = s.get();
  s->thread = std::thread([raw] { SoundStreamAccess::Thread(raw); });
  const int32_t r = b.buffer->Play(true);
  if (r != platform::dsound::kOk) {
    {
      std::lock_guard<std::recursive_mutex> hold(bufferLock_);
      b.flags |= kBufferStopRequested;
    }
    // The thread holds raw pointers to the stream and its buffer, so it must be joined before
    // dropRing releases them.
    b.buffer->Wake();
    s->thread.join();
    return dropRing(kSndPlayFailed, r);
  }
  Debug("Streaming file %s : %x", name, unsigned(s->buffer));
  *stream = s.release();
  return 1;
}

void SoundLibrary::SetStreamCallbacks(SoundStream* stream, void (*beforeRefill)(SoundStream*),
                                      void (*onLoop)(SoundStream*), void (*onEnd)(SoundStream*)) {
  // All three are replaced together, and null turns one off. A stream played as a whole sound has
  // no thread and never calls them.
  std::lock_guard<std::recursive_mutex> hold(bufferLock_);
  stream->beforeRefill = beforeRefill;
  stream->onLoop = onLoop;
  stream->onEnd = onEnd;
}

// Takes ownership: after a successful close the pointer is dead.
int32_t SoundLibrary::CloseStream(SoundStream* stream) {
  if (!stream || stream->sizeTag != 84) return Fail(kSndInvalidArgument, 1);
  std::unique_ptr<SoundStream> s(stream);
  if (s->wholeSound) {
    StopSound(s->wholeSound);
    FreeSound(s->wholeSound);
  } else if (SoundBufferRecord* b = Record(s->buffer)) {
    {
      // Must be released before the join, since the thread takes this lock once more on its way
      // out.
      std::lock_guard<std::recursive_mutex> hold(bufferLock_);
      b->flags |= kBufferStopRequested;
    }
    b->buffer->Wake();
    if (s->thread.joinable()) s->thread.join();
    b->buffer->Stop();
    // After the join no read can be running on the thread, so the source can be closed.
    if (s->close) s->close(s->user);
    s->block.clear();
    ReleaseBuffer(s->buffer);
    FreeSound(s->ringSound);
  }
  // Done last because close still receives this pointer. It is released with std::free, so it must
  // come from malloc.
  if (s->flags & kStreamUserOwned) std::free(s->user);
  return 1;
}
