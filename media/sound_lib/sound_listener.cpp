// SoundLibrary: the 3D listener, sent to the device or (software 3D)
// turned into each source's volume and pan.
#include "media/sound_lib/sound_library.h"

#include <cmath>

namespace {

platform::SoundVec Sub(const platform::SoundVec& a, const platform::SoundVec& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
float Dot(const platform::SoundVec& a, const platform::SoundVec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
platform::SoundVec Cross(const platform::SoundVec& a, const platform::SoundVec& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

}  // namespace

Software3DResult Software3D(const platform::ListenerParams& listener, const platform::SoundVec& source,
                            float minDistance, float maxDistance) {
  Software3DResult r;
  const platform::SoundVec v = Sub(source, listener.position);
  const float d = std::sqrt(Dot(v, v));
  if (d <= 0.0f) return r;
  float volume;
  if (d <= minDistance) volume = 100.0f;
  else if (d <= maxDistance) volume = minDistance * 100.0f / d;
  else volume = maxDistance > 0.0f ? minDistance * 100.0f / maxDistance : 0.0f;
  if (Dot(v, listener.front) < 0.0f) volume *= 0.95f;
  // front x top points to the listener's left in the game's left-handed
  // frame: a source to the right pans right.
  const float lateral = Dot(v, Cross(listener.front, listener.top));
  r.volume = static_cast<int32_t>(volume);
  r.pan = static_cast<int32_t>(-100.0f * lateral / d);
  return r;
}

int32_t SoundLibrary::ApplyListener() {
  if (mode_ & kSoundModeSoftware3D) {
    for (size_t i = 0; i < buffers_.size(); ++i) {
      SoundBufferRecord* b = buffers_[i].get();
      if (!b || !(b->flags & kBufferSoftware3D)) continue;
      const Software3DResult r = Software3D(listener_.params, b->position, b->minDistance, b->maxDistance);
      SetVolume(int32_t(i), r.volume);
      SetPan(int32_t(i), r.pan);
    }
    return 1;
  }
  if (!(mode_ & kSoundMode3D)) return Fail(kSndNot3D);
  if (!deviceOpen_ || !device_) return Fail(kSndNoListener);
  if (listenerDirty_) {
    const int32_t r = device_->SetListener(listener_.params);
    if (r != platform::dsound::kOk) return Fail(kSndNoListener, r);
    listenerDirty_ = false;
  }
  // The reverb needs EAX's property sets, which no buffer here reports.
  if ((eaxSupport_ & 0x2) && reverbDirty_) reverbDirty_ = false;
  return 1;
}
