// SoundLibrary: loaded sounds, their buffer pools under the memory budget,
// plays and the per-buffer volume, pan, frequency and position.
#include "media/sound_lib/sound_library.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using platform::dsound::kBufferLost;
using platform::dsound::kOk;

// The range in hertz that SetFrequency clamps to; a value of 0 bypasses it.
constexpr int32_t kMinFrequency = 100;
constexpr int32_t kMaxFrequency = 100000;

}  // namespace

// 50 percent gives -2000 x log10(2) = -602.06, truncated to -602; 25 percent gives -1204. The
// range tests come first because 0 would divide by zero and a percent over 100 would turn into a
// gain.
int32_t Attenuation(int32_t percent) {
  if (percent <= 0) return -10000;
  if (percent >= 100) return 0;
  return static_cast<int32_t>(-2000.0 * std::log10(100.0 / double(percent)));
}

// The sign tells which side loses level: a positive result attenuates the left, a negative one the
// right. A pan of 50 gives 602, -50 gives -602, and 100 gives 10000, the full loss of the left
// side.
int32_t PanAttenuation(int32_t pan) {
  if (pan > 0) return -Attenuation(100 - pan);
  if (pan < 0) return Attenuation(100 + pan);
  return 0;
}

// Null both for an index outside the list and for a slot whose buffer was released. Released slots
// stay in the list as null, so the indices held by pools and callers don't shift.
SoundBufferRecord* SoundLibrary::Record(int32_t index) {
  if (index < 0 || size_t(index) >= buffers_.size()) return nullptr;
  return buffers_[size_t(index)].get();
}

// The pointer dies when ReleaseBuffer empties the slot, which a later play of another sound can
// cause at the memory budget.
const SoundBufferRecord* SoundLibrary::Buffer(int32_t index) const {
  if (index < 0 || size_t(index) >= buffers_.size()) return nullptr;
  return buffers_[size_t(index)].get();
}

// Opens, reads and closes the source in one call; later plays use the PCM kept here. No platform
// buffer is made yet, TakeBuffer does that at the first play, so a sound can be loaded with no
// device open. The library owns the result, and the pointer holds while the list grows because the
// list stores unique_ptrs.
SoundRecord* SoundLibrary::LoadSound(const char* name, SoundOpenCallback open, SoundReadCallback read,
                                     SoundCloseCallback close, void* user, uint32_t flags) {
  if (!name) {
    Fail(kSndInvalidArgument, 1);
    return nullptr;
  }
  if (!open || !read) {
    // The detail is the position of the missing argument, 2 for open and 3 for read; open is
    // reported first if both are missing.
    Fail(kSndInvalidArgument, open ? 3 : 2);
    return nullptr;
  }
  int32_t size = 0, rate = 0, bits = 0, channels = 0;
  if (!open(name, &size, &rate, &bits, &channels, user) || size <= 0 || rate <= 0 ||
      (bits != 8 && bits != 16) || (channels != 1 && channels != 2)) {
    Fail(kSndOpenCallbackFailed);
    return nullptr;
  }
  auto sound = std::make_unique<SoundRecord>();
  sound->name = name;
  sound->format.rate = uint32_t(rate);
  sound->format.bits = uint16_t(bits);
  sound->format.channels = uint16_t(channels);
  sound->bufferSize = uint32_t(size);
  sound->open = open;
  sound->read = read;
  sound->close = close;
  sound->user = user;
  sound->flags = flags;
  sound->pcm.resize(size_t(size));
  const int ok = read(sound->pcm.data(), size, user);
  // Closed before the read result is tested, so a failed read closes the source too.
  if (close) close(user);
  if (!ok) {
    Fail(kSndSoundReadFailed);
    return nullptr;
  }
  sounds_.push_back(std::move(sound));
  return sounds_.back().get();
}

int32_t SoundLibrary::FreeSound(SoundRecord* sound) {
  // The pointer is looked up in the list before anything is read through it, so a sound already
  // freed gives an error instead of a read of dead memory.
  auto it = std::find_if(sounds_.begin(), sounds_.end(), [sound](const auto& s) { return s.get() == sound; });
  if (!sound || it == sounds_.end() || sound->sizeTag != 96) return Fail(kSndInvalidArgument, 1);
  // Runs over a copy because ReleaseBuffer writes -1 into the sound's own pool. The buffers go
  // before the sound, since their records point to it.
  for (int32_t index : std::vector<int32_t>(sound->pool))
    if (index >= 0) ReleaseBuffer(index);
  sounds_.erase(it);
  return 1;
}

// Callers test the result with "!", so a failure has to come back as 0.
int32_t SoundLibrary::FillBuffer(SoundBufferRecord& record, uint32_t offset, const void* data, uint32_t size) {
  int32_t r = record.buffer->Write(offset, data, size);
  if (r == kBufferLost) {
    // A lost buffer is restored once.
    if ((r = record.buffer->Restore()) != kOk) return Fail(kSndRestoreFailed, r);
    r = record.buffer->Write(offset, data, size);
  }
  if (r != kOk) return Fail(kSndLockFailed, r);
  return 1;
}

// Only unties the buffer from its sound; ReleaseBuffer destroys it. The pool entry becomes -1
// instead of being erased, and the next new buffer fills that gap. inUse counts the filled
// entries, playing or not.
void SoundLibrary::RemoveFromPool(int32_t index) {
  SoundBufferRecord* record = Record(index);
  if (!record || !record->sound) return;
  SoundRecord* sound = record->sound;
  for (int32_t& entry : sound->pool) {
    if (entry != index) continue;
    entry = -1;
    --sound->inUse;
    Debug("Suppressing buffer %d for sound %s (current=%d,max=%d)", int(index), sound->name.c_str(),
          int(sound->inUse), int(sound->pool.size()));
  }
  record->sound = nullptr;
}

void SoundLibrary::ReleaseBuffer(int32_t index) {
  SoundBufferRecord* record = Record(index);
  if (!record) return;
  // Has to come before the reset below, because it finds the pool through the record's sound
  // pointer.
  RemoveFromPool(index);
  if (record->buffer) record->buffer->Stop();
  // A duplicate has size 0 and gives nothing back. The min keeps the unsigned total from wrapping
  // below zero.
  bufferMemory_ -= std::min(bufferMemory_, record->size);
  buffers_[size_t(index)].reset();
  if (lastInstance_ == index) lastInstance_ = -1;
}

// A new buffer of `sound` in slot `slot` of the buffer list, filled with
// its data and added to its pool.
int32_t SoundLibrary::CreatePoolBuffer(SoundRecord* sound, uint32_t request, int32_t slot) {
  platform::SoundBufferDesc desc;
  desc.flags = sound->descFlags;
  if (softwareBuffers_) desc.flags = (desc.flags & ~platform::DSBCAPS_STATIC) | platform::DSBCAPS_LOCSOFTWARE;
  // 3D needs both the library's 3D mode and a request without kRequest2D. PlaySound2D and the
  // stream rings set that bit, so they get 2D buffers even in 3D mode.
  const bool is3D = !(request & kRequest2D) && (mode_ & kSoundMode3D);
  if (is3D) desc.flags |= platform::DSBCAPS_CTRL3D | platform::DSBCAPS_MUTE3DATMAXDISTANCE;
  if (request & kRequestNotify) desc.flags |= platform::DSBCAPS_CTRLPOSITIONNOTIFY;
  desc.size = sound->bufferSize;
  desc.format = sound->format;
  auto record = std::make_unique<SoundBufferRecord>();
  const int32_t r = device_->CreateBuffer(desc, &record->buffer);
  if (r != kOk || !record->buffer) {
    Fail(kSndCreateBufferFailed, r);
    return -1;
  }
  record->sound = sound;
  record->is3D = is3D;
  record->size = sound->bufferSize;
  if (request & kRequestNotify) record->flags |= kBufferNotify;
  if (request & kRequestSoftware3D) record->flags |= kBufferSoftware3D;
  // This system has no EAX property sets: a 3D buffer reports neither.
  if (is3D) eaxSupport_ &= ~uint32_t(0x6);
  bufferMemory_ += record->size;
  Debug("DS Sound buffer of specified type created at %x", unsigned(slot));
  // A stream's ring has no PCM and is left for OpenStream to fill. If the fill fails, neither list
  // holds the record yet, so only the memory count has to be taken back.
  if (!sound->pcm.empty() && !FillBuffer(*record, 0, sound->pcm.data(), uint32_t(sound->pcm.size()))) {
    bufferMemory_ -= record->size;
    return -1;
  }
  // The slot may be one past the end: the search in TakeBuffer gives that when no slot is free.
  if (size_t(slot) >= buffers_.size()) buffers_.resize(size_t(slot) + 1);
  buffers_[size_t(slot)] = std::move(record);
  auto freeEntry = std::find(sound->pool.begin(), sound->pool.end(), -1);
  if (freeEntry != sound->pool.end()) *freeEntry = slot;
  else sound->pool.push_back(slot);
  ++sound->inUse;
  Debug("Adding buffer %d for sound %s (current=%d,max=%d)", int(slot), sound->name.c_str(), int(sound->inUse),
        int(sound->pool.size()));
  return slot;
}

// Tries the cheapest source first: an idle buffer of this sound, a duplicate of one, then a new
// buffer. The result is an index into buffers_, or -1. The buffer is neither started nor marked
// here, so until the caller plays it, a second call may hand out the same one.
int32_t SoundLibrary::TakeBuffer(SoundRecord* sound, uint32_t request) {
  if (!deviceOpen_ || !device_) {
    Fail(kSndNoDeviceOpen);
    return -1;
  }
  const bool want3D = !(request & kRequest2D) && (mode_ & kSoundMode3D);
  const bool wantNotify = request & kRequestNotify;
  auto sameType = [&](const SoundBufferRecord& b) { return b.is3D == want3D && bool(b.flags & kBufferNotify) == wantNotify; };
  // 1. A ready buffer of the type in the sound's pool.
  for (int32_t index : sound->pool) {
    SoundBufferRecord* b = Record(index);
    if (!b || !sameType(*b) || (b->flags & (kBufferStreaming | kBufferStreamed))) continue;
    uint32_t status = 0;
    if (b->buffer->Status(&status) != kOk) continue;
    if (status & (platform::DSBSTATUS_PLAYING | platform::DSBSTATUS_BUFFERLOST)) continue;
    // A play that has ended leaves the buffer ready, though only Stop
    // clears the mark: else every play of a sound would add a duplicate.
    b->flags &= ~kBufferPlaying;
    return index;
  }
  Debug("Can't find ready QBX buffer of specified type with that sound");
  // 2. A duplicate of a buffer of that type.
  for (int32_t index : sound->pool) {
    SoundBufferRecord* b = Record(index);
    if (!b || !sameType(*b)) continue;
    auto copy = std::make_unique<SoundBufferRecord>();
    // A failed duplicate ends the search and falls through to a new buffer.
    if (device_->DuplicateBuffer(b->buffer.get(), &copy->buffer) != kOk || !copy->buffer) break;
    copy->sound = sound;
    copy->is3D = b->is3D;
    // Only the type flags carry over, not the play state. The size stays 0 because a DirectSound
    // duplicate shares the sample memory of its original, which the budget has already counted.
    copy->flags = b->flags & (kBufferNotify | kBufferSoftware3D);
    Debug("Duplicating similar buffer.");
    int32_t slot = int32_t(std::find(buffers_.begin(), buffers_.end(), nullptr) - buffers_.begin());
    if (size_t(slot) == buffers_.size()) buffers_.emplace_back();
    buffers_[size_t(slot)] = std::move(copy);
    auto freeEntry = std::find(sound->pool.begin(), sound->pool.end(), -1);
    if (freeEntry != sound->pool.end()) *freeEntry = slot;
    else sound->pool.push_back(slot);
    ++sound->inUse;
    return slot;
  }
  // 3. At the memory budget the idle buffer played longest ago goes;
  //    otherwise a free slot of the list.
  int32_t slot = -1;
  // Summed in 64 bits so that a huge sound can't wrap below the limit. With the limit at 2097152,
  // 1500000 bytes in use and a sound of 700000 make 2200000, so a buffer has to go. At most one is
  // released, and the total may still exceed the limit afterwards.
  if (uint64_t(bufferMemory_) + sound->bufferSize >= bufferMemoryLimit_) {
    uint32_t oldest = std::numeric_limits<uint32_t>::max();
    const uint32_t now = Now();
    for (size_t i = 0; i < buffers_.size(); ++i) {
      SoundBufferRecord* b = buffers_[i].get();
      if (!b || (b->flags & (kBufferStreaming | kBufferStreamed))) continue;
      uint32_t status = 0;
      b->buffer->Status(&status);
      if (status & platform::DSBSTATUS_PLAYING) continue;
      // The unsigned subtraction gives the right age even after the millisecond clock wraps.
      const uint32_t age = now - b->lastPlay;
      // The first idle buffer is taken whatever its age; a later one must be strictly older, so a
      // tie keeps the lower slot.
      if (slot < 0 || age > oldest) {
        oldest = age;
        slot = int32_t(i);
      }
    }
    if (slot >= 0) {
      Debug("Founded other QBX %s buffer no more used %x", want3D ? "3D" : "2D", unsigned(slot));
      ReleaseBuffer(slot);
    }
  }
  if (slot < 0) {
    Debug("cannot find another QBX %s buffer", want3D ? "3D" : "2D");
    slot = int32_t(std::find(buffers_.begin(), buffers_.end(), nullptr) - buffers_.begin());
    Debug("Creating new QBX buffer of specified type at %x (%d)", unsigned(slot), int(slot));
  }
  // 4. A new buffer.
  return CreatePoolBuffer(sound, request, slot);
}

// The index returned names a buffer, not a single play. Once the sound has ended, a later play can
// get the same index, and calls with the old one then act on the new play.
int32_t SoundLibrary::PlaySound2D(SoundRecord* sound, uint32_t playFlags) {
  if (!sound || sound->sizeTag != 96) {
    Fail(kSndInvalidArgument, 1);
    return -1;
  }
  Debug("Playing 2D sound %s", sound->name.c_str());
  const int32_t index = TakeBuffer(sound, kRequest2D);
  if (index < 0) return -1;
  SoundBufferRecord& b = *buffers_[size_t(index)];
  // Settings are made before Play because a reused buffer still has those of its last play.
  // kPlayDefaults wins over kPlayKeepPanVolume. A setter that fails doesn't stop the play.
  if (playFlags & kPlayDefaults) {
    SetPan(index, defaultPan_);
    SetVolume(index, defaultVolume_);
    SetFrequency(index, defaultFrequency_);
    SetPosition(index, defaultPosition_);
  } else {
    if (!(playFlags & kPlayKeepPanVolume)) {
      SetPan(index, 0);
      SetVolume(index, 100);
    }
    SetFrequency(index, 0);
    SetPosition(index, 0);
  }
  const int32_t r = b.buffer->Play(playFlags & kPlayLoop);
  if (r != kOk) {
    Fail(kSndPlayFailed, r);
    return -1;
  }
  b.flags |= kBufferPlaying;
  if (playFlags & kPlayLoop) b.flags |= kBufferLoop;
  b.lastPlay = Now();
  lastInstance_ = index;
  Debug("Playing DS 2D sound buffer at %x. Sound instance=%d", unsigned(index), int(index));
  return index;
}

int32_t SoundLibrary::StopBuffer(int32_t index) {
  SoundBufferRecord* b = Record(index);
  if (!b) return Fail(kSndInvalidArgument, 1);
  const int32_t r = b->buffer->Stop();
  // Cleared even when the platform's Stop fails.
  b->flags &= ~kBufferPlaying;
  if (r != kOk) return Fail(kSndStopFailed, r);
  return 1;
}

// The buffers stay in the pool for the next play. The result is 1 even if one of them failed to
// stop.
int32_t SoundLibrary::StopSound(SoundRecord* sound) {
  if (!sound || sound->sizeTag != 96) return Fail(kSndInvalidArgument, 1);
  for (int32_t index : sound->pool)
    if (index >= 0) StopBuffer(index);
  return 1;
}

int32_t SoundLibrary::SetVolume(int32_t index, int32_t percent) {
  SoundBufferRecord* b = Record(index);
  if (!b) return Fail(kSndInvalidArgument, 1);
  const int32_t value = Attenuation(std::clamp(percent, 0, 100)) * masterVolume_ / 100;
  const int32_t r = b->buffer->SetVolume(value);
  return r == kOk ? 1 : Fail(kSndSetVolumeFailed, r);
}

int32_t SoundLibrary::SetPan(int32_t index, int32_t pan) {
  SoundBufferRecord* b = Record(index);
  if (!b) return Fail(kSndInvalidArgument, 1);
  pan = std::clamp(pan, -100, 100);
  if (swapStereo_) pan = -pan;
  const int32_t r = b->buffer->SetPan(PanAttenuation(pan));
  return r == kOk ? 1 : Fail(kSndSetPanFailed, r);
}

int32_t SoundLibrary::SetFrequency(int32_t index, int32_t hertz) {
  SoundBufferRecord* b = Record(index);
  if (!b) return Fail(kSndInvalidArgument, 1);
  // 0 is DirectSound's value for the buffer's original rate, so it must not be raised to 100.
  // Otherwise 50 becomes 100 and 200000 becomes 100000.
  const uint32_t value = hertz == 0 ? 0u : uint32_t(std::clamp(hertz, kMinFrequency, kMaxFrequency));
  const int32_t r = b->buffer->SetFrequency(value);
  return r == kOk ? 1 : Fail(kSndSetFrequencyFailed, r);
}

int32_t SoundLibrary::SetPosition(int32_t index, int32_t byte) {
  SoundBufferRecord* b = Record(index);
  if (!b) return Fail(kSndInvalidArgument, 1);
  // A duplicate's own size is 0, so the length is taken from its sound.
  const uint32_t size = b->sound ? b->sound->bufferSize : b->size;
  const uint32_t last = size ? size - 1 : 0;
  // In a sound of 1000 bytes, 5000 becomes 999 and -5 becomes 0.
  const uint32_t value = byte < 0 ? 0u : std::min(uint32_t(byte), last);
  const int32_t r = b->buffer->SetCurrentPosition(value);
  return r == kOk ? 1 : Fail(kSndSetPositionFailed, r);
}

// Stored as given; the setters clamp them at each play that has kPlayDefaults.
void SoundLibrary::SetPlayDefaults(int32_t pan, int32_t volume, int32_t frequency, int32_t position) {
  defaultPan_ = pan;
  defaultVolume_ = volume;
  defaultFrequency_ = frequency;
  defaultPosition_ = position;
}

void SoundLibrary::SetCoordinateConversion(int32_t kind, void (*convert)(platform::SoundVec*)) {
  conversionKind_ = kind;
  convert_ = convert;
}
