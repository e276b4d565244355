// Guards of a model load: whatever way the load ends, CurrentSceneDb is
// left empty and a paused game clock runs again.
#pragma once

#include "math/frame.h"
#include "resources/scene/scene_db.h"
#include "shell/clock.h"

class ModelLoadScope {
 public:
  explicit ModelLoadScope(bool resumeClock = true) : resumeClock_(resumeClock) {}
  ~ModelLoadScope() {
    CurrentSceneDb.Clear();
    if (resumeClock_) ResumeGameTime();
  }
  ModelLoadScope(const ModelLoadScope&) = delete;
  ModelLoadScope& operator=(const ModelLoadScope&) = delete;

 private:
  bool resumeClock_;
};

// Position (0, 0, 0), identity orientation and scale 1 relative to the world.
inline void PlaceAtWorldOrigin(Frame& frame) {
  FrameSetPosition(&frame, WorldFrame(), Vec3{0.0f, 0.0f, 0.0f});
  FrameSetOrientation(&frame, WorldFrame(), Quaternion{0.0f, 0.0f, 0.0f, 1.0f});
  FrameSetScale(&frame, WorldFrame(), 1.0f);
}
