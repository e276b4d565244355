// The sound of an animation event (the S note); see anim_events.h. Footsteps
// and other animation sounds are heard only near the camera, nearer still at
// the lower sound qualities, and the highest quality muffles those behind a
// wall.
#include "characters/anim_events.h"

#include "characters/perso.h"
#include "math/collision/world_segment_queries.h"
#include "media/game/sound_manager.h"
#include "script/presentation_commands.h"
#include "shell/config_file.h"
#include "view/camera_tables.h"

#include <cmath>

namespace {

constexpr int kFullVolume = 100;
constexpr float kNearLimit = 1000.0f;   // sound qualities 1 and 2
constexpr float kFarLimit = 2500.0f;    // sound quality 3
constexpr int kKeyedKind = 2;           // keyed to a character row
constexpr float kConeAngle = 360.0f;
constexpr platform::DistanceMapping kAttachedMapping{5.0f, 10000.0f, 1.0f};
constexpr float kMuffledBase = 30.0f;
constexpr float kMuffledPerUnit = 0.012f;
constexpr float kMuffledScalePerUnit = 0.0016f;

bool HeardAt(int quality, float distance) {
  if (quality < 1) return false;
  if (quality <= 2) return distance < kNearLimit;
  return distance <= kFarLimit;
}

}  // namespace

void PlayAnimSound(int row, const std::string& name) {
  if (!ValidPersoRow(row)) return;
  if (AnimSounds2D) {
    GameSoundManager.PlaySound2D(name.c_str(), kFullVolume, 1);
    return;
  }
  Perso& p = PersoTable[row];
  Vec3 at = p.position;
  if (Frame* torso = p.bodyNodes[kBodyNodeTorso]) GetWorldPosition(&at, torso);
  if (MainCameraIndex < 0 || MainCameraIndex >= kCameraCount) return;
  Frame* camera = &CameraTable[MainCameraIndex].view.viewFrame;
  Vec3 eye, towards;
  GetWorldPosition(&eye, camera);
  Vec3Sub(&towards, at, eye);
  const float distance = std::sqrt(Vec3LengthSq(towards));
  const int quality = ConfigSettings.soundQuality;
  if (!HeardAt(quality, distance)) return;
  if (p.flags & kPersoFlagSampleLink) {
    if (!GameSoundManager.IsSoundPlaying(name.c_str(), kKeyedKind, row))
      GameSoundManager.PlaySound3DKeyed(name.c_str(), kFullVolume, at, 1, kKeyedKind, row, kConeAngle, kConeAngle,
                                        kAttachedMapping);
    return;
  }
  if (quality >= 3) {
    Vec3 from = at;
    if (IsSegmentBlocked(&from, &eye)) {
      Vec3 direction;
      RotateDirBetweenFrames(&direction, camera, WorldFrame(), towards);
      if (distance > 0.0f) Vec3ScaleAssign(&direction, 1.0f / distance);
      GameSoundManager.PlaySound3DScaled(name.c_str(), int(kMuffledBase - distance * kMuffledPerUnit), at, direction,
                                         distance * kMuffledScalePerUnit);
      return;
    }
  }
  GameSoundManager.PlaySound3D(name.c_str(), kFullVolume, at, 1);
}
