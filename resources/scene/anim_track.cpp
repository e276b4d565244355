// Track conversion from scene animations, key lookup and sampling.
#include "resources/scene/anim_track.h"

#include "math/quaternion.h"

#include <algorithm>

namespace {

// Turns a scene animation into a track of float-timed keys, samples the track at a time and writes
// or blends the result onto a frame. Each sampler asks Find for the keys around the time and
// interpolates only when there are two. EvaluateTrack and BlendTrack test that a channel has keys
// before sampling it, because Find cannot work on an empty list.
float NonZeroScale(float s) { return s == 0.0f ? 1.0f : s; }

// The key pair around t: {index of the first key whose time is not less
// than t (or size), interpolation fraction}. `interpolate` is false when
// the found key (or the last) is taken as it is.
template <class Key>
struct Lookup {
  const Key* a = nullptr;
  // Null when a alone is the answer; f has a use only when this is set.
  const Key* b = nullptr;
  float f = 0.0f;
};

// The keys must be non-empty and sorted by rising time. With keys at 0, 10 and 20, t = 15 finds
// the key at 20, so a is the key at 10, b the one at 20 and f = 5 / 10 = 0.5.
template <class Key>
Lookup<Key> Find(const std::vector<Key>& keys, float t) {
  auto it = std::lower_bound(keys.begin(), keys.end(), t, [](const Key& k, float time) { return k.time < time; });
  Lookup<Key> l;
  if (it == keys.end()) {
    // Past the last key the track holds its last value.
    l.a = &keys.back();
  } else if (it->time == t || it == keys.begin()) {
    // An exact hit, or a time before the first key, which holds the first value. Taking the first
    // key here also keeps it - 1 below from stepping before the list.
    l.a = &*it;
  } else {
    l.a = &*(it - 1);
    l.b = &*it;
    l.f = (t - l.a->time) / (l.b->time - l.a->time);
  }
  return l;
}

uint32_t Channels(uint32_t mask) {
  const uint32_t all = kTrackRotation | kTrackPosition | kTrackScale;
  // A mask of 0 or 8 gives 7, all three channels; a mask of 1 stays 1 and selects rotation alone.
  return (mask & all) == 0 ? all : mask;
}

}  // namespace

void ConvertTrack(const SceneAnimation& source, AnimTrack& track) {
  track.name = source.name;
  track.word = source.animWord;
  // One non-empty list here selects this whole set: the linear keys are then ignored even for
  // channels that have no keys of the first kind.
  const bool keyed = !source.rotationKeys.empty() || !source.positionKeys.empty() || !source.scaleKeys.empty();
  if (keyed) {
    track.rotationKeys.reserve(source.rotationKeys.size());
    for (const SceneRotationKey& k : source.rotationKeys) track.rotationKeys.push_back({float(k.time), k.value});
    track.positionKeys.reserve(source.positionKeys.size());
    for (const ScenePositionKey& k : source.positionKeys) track.positionKeys.push_back({float(k.time), k.value});
    track.scaleKeys.reserve(source.scaleKeys.size());
    // Scale is uniform at run time, so only x is kept, and a zero becomes 1.
    for (const SceneScaleKey& k : source.scaleKeys) track.scaleKeys.push_back({float(k.time), NonZeroScale(k.value.x)});
  } else {
    track.rotationKeys.reserve(source.linearRotationKeys.size());
    for (const auto& k : source.linearRotationKeys) track.rotationKeys.push_back({float(k.time), k.value});
    track.positionKeys.reserve(source.linearPositionKeys.size());
    for (const auto& k : source.linearPositionKeys) track.positionKeys.push_back({float(k.time), k.value});
    track.scaleKeys.reserve(source.linearScaleKeys.size());
    for (const auto& k : source.linearScaleKeys) track.scaleKeys.push_back({float(k.time), NonZeroScale(k.value.x)});
  }
  for (const SceneNote& n : source.notes) track.TrackEvents.emplace(float(n.time), n.text);
}

Quaternion SampleRotation(const AnimTrack& track, float t) {
  Lookup<RotationKey> l = Find(track.rotationKeys, t);
  if (!l.b) return l.a->orientation;
  Quaternion q;
  QuatSlerp(&q, l.a->orientation, l.b->orientation, l.f);
  return q;
}

Vec3 SamplePosition(const AnimTrack& track, float t) {
  Lookup<PositionKey> l = Find(track.positionKeys, t);
  if (!l.b) return l.a->position;
  const Vec3& a = l.a->position;
  const Vec3& b = l.b->position;
  return Vec3{a.x + (b.x - a.x) * l.f, a.y + (b.y - a.y) * l.f, a.z + (b.z - a.z) * l.f};
}

float SampleScale(const AnimTrack& track, float t) {
  Lookup<ScaleKey> l = Find(track.scaleKeys, t);
  if (!l.b) return l.a->scale;
  // Two non-zero keys can still meet at zero: halfway between 1 and -1 the sum is 0, which is
  // replaced by 1.
  return NonZeroScale(l.a->scale + (l.b->scale - l.a->scale) * l.f);
}

void EvaluateTrack(const AnimTrack& track, float t, Frame* frame, uint32_t mask) {
  const uint32_t channels = Channels(mask);
  if ((channels & kTrackRotation) && !track.rotationKeys.empty()) {
    FrameSetOrientation(frame, frame->parent, SampleRotation(track, t));
  }
  if ((channels & kTrackPosition) && !track.positionKeys.empty()) {
    FrameSetPosition(frame, frame->parent, SamplePosition(track, t));
  }
  if ((channels & kTrackScale) && !track.scaleKeys.empty()) {
    FrameSetScale(frame, frame->parent, SampleScale(track, t));
  }
}

void BlendTrack(const AnimTrack& track, float t, float weight, Frame* frame, uint32_t mask) {
  const uint32_t channels = Channels(mask);
  if ((channels & kTrackRotation) && !track.rotationKeys.empty()) {
    // The blend starts from the placement the frame has now, so calling this again with the same
    // weight moves it further toward the sample.
    Quaternion current = frame->localQ;
    Quaternion q;
    QuatSlerp(&q, current, SampleRotation(track, t), weight);
    FrameSetOrientation(frame, frame->parent, q);
  }
  if ((channels & kTrackPosition) && !track.positionKeys.empty()) {
    Vec3 c = frame->localPos;
    Vec3 s = SamplePosition(track, t);
    // With c = 2, s = 6 and weight 0.25 a component becomes 2 + 0.25 * 4 = 3.
    FrameSetPosition(frame, frame->parent,
                     Vec3{c.x + weight * (s.x - c.x), c.y + weight * (s.y - c.y), c.z + weight * (s.z - c.z)});
  }
  if ((channels & kTrackScale) && !track.scaleKeys.empty()) {
    float c = frame->localScale;
    FrameSetScale(frame, frame->parent, NonZeroScale(weight * (SampleScale(track, t) - c) + c));
  }
}
