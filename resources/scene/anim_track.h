// Keyframe tracks: the runtime form of one node's keyframe animation,
// sampled at a time and written onto a Frame outright or blended toward it.
#pragma once

#include "math/frame.h"
#include "math/vec.h"
#include "resources/scene/scene_db.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct PositionKey {
  float time;
  Vec3 position;
};
struct RotationKey {
  float time;
  Quaternion orientation;
};
struct ScaleKey {
  float time;
  float scale;
};

struct AnimTrack {
  std::string name;
  uint32_t word = 0;
  std::vector<PositionKey> positionKeys;
  std::vector<RotationKey> rotationKeys;
  std::vector<ScaleKey> scaleKeys;
  // Timed notes; entries of equal time keep the file's order.
  std::multimap<float, std::string> TrackEvents;
};

// Channel mask bits; a mask with none of them selects all three.
enum : uint32_t {
  kTrackRotation = 1,
  kTrackPosition = 2,
  kTrackScale = 4,
};

void ConvertTrack(const SceneAnimation& source, AnimTrack& track);

// The channel values at time t (the track must have keys in that channel).
Quaternion SampleRotation(const AnimTrack& track, float t);
Vec3 SamplePosition(const AnimTrack& track, float t);
float SampleScale(const AnimTrack& track, float t);

// Writes the selected channels that have keys as the frame's placement
// relative to its parent.
void EvaluateTrack(const AnimTrack& track, float t, Frame* frame, uint32_t mask);
// Moves the frame's local placement toward the samples by weight
// (0 keeps it, 1 gives the samples).
void BlendTrack(const AnimTrack& track, float t, float weight, Frame* frame, uint32_t mask);
