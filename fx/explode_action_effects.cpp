// Explosion marks and shake; see explode_action_effects.h.
#include "fx/explode_action_effects.h"

#include "fx/effect_definition_file.h"
#include "fx/gen_manager_list.h"
#include "fx/stain_effects.h"
#include "math/frame.h"
#include "platform/ascii.h"
#include "resources/gen_file.h"
#include "shell/debug_stream.h"
#include "view/camera_tables.h"
#include "view/projection/view_projection.h"
#include "view/screen_shake.h"
#include "view/view_services.h"

#include <cmath>
#include <iterator>

namespace {

// Loads explosion definitions and, when one starts, projects its stain from six sides and shakes
// the screen by camera distance. The stain name is resolved once, in the manager's constructor, so
// the stain manager must already be registered by then. Generate derives one centre from the hit
// and uses it for both the casts and the shake.
constexpr float kCentreOffset = 50.0f;
constexpr float kShakeNear = 160.0f;
constexpr float kShakeFar = 1600.0f;
constexpr float kShakeReference = 320.0f;
constexpr float kShakeSlope = 0.00078125f;  // 1 / 1280
constexpr float kShakeDecaySeconds = 0.5f;
constexpr float kShakeAmplitude = 16.0f;
constexpr float kShakeFloor = 0.5f;

// The six casts: from the centre less this offset, along the offset.
constexpr Vec3 kCastDirections[] = {{0, 1, 0}, {0, -1, 0}, {1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
static_assert(std::size(kCastDirections) == 6);

// Prefers the current camera and falls back on the current view projection. With neither it
// returns false and leaves `out` unwritten.
bool CameraPosition(Vec3* out) {
  if (CurrentCamera) {
    GetWorldPosition(out, &CurrentCamera->view.viewFrame);
    return true;
  }
  if (CurrentViewProjection) {
    GetWorldPosition(out, &CurrentViewProjection->viewFrame);
    return true;
  }
  return false;
}

}  // namespace

// The ramp is anchored at 320, not at 160, so the result steps up at the near bound: 16.5 just
// below 160, 18.5 at 160, 16.5 again at 320 and 0.5 at 1600.
float ExplosionShakeAmplitude(float d) {
  float k = 0.0f;
  if (d < kShakeNear)
    k = 1.0f;
  else if (d <= kShakeFar)
    k = 1.0f - (d - kShakeReference) * kShakeSlope;
  return kShakeAmplitude * k + kShakeFloor;
}

ExplodeActionGenManager::ExplodeActionGenManager() {
  GenFile file;
  std::string path = std::string(kEffectFileFolder) + "ActionExplode.GEN";
  if (!file.Open(path)) return;
  FXGenManager* stains = GenManagerList ? GenManagerList->FindManager(TacheGenerator::kManagerName) : nullptr;
  for (int n = 0; SelectConsecutiveSection(file, "ACTIONEX", n); ++n) {
    auto* e = static_cast<ExplodeActionGenerator*>(GetOrCreate(UpperCasedAscii(file.GetString("Name", "DEFAULT"))));
    e->power = file.GetFloat("Power", 0.0f);
    e->deflagrationSpeed = file.GetFloat("SpeedDefla", 0.0f);
    const std::string stainName = UpperCasedAscii(file.GetString("Tache", ""));
    // An explosion without a stain name is valid: it keeps a null stain and only shakes.
    if (stainName.empty()) continue;
    FXGenerator* found = stains ? stains->FindGenerator(stainName) : nullptr;
    if (found)
      e->stain = static_cast<TacheGenerator*>(found);
    else
      DebugStream << "DATAS/GENs/SFX/ActionExplode.GEN<>::Bad Tache reference : " << stainName << '\n';
  }
  file.Close();
}

void ExplodeActionGenerator::Generate(FXSpawnInfo* info) {
  if (!info) return;
  // With the hit at (0, 0, 0) and normal (0, 1, 0) the centre is (0, 50, 0). The cast along (0,
  // -1, 0) then starts at (0, 100, 0) and heads back to the surface. The 50 units hold only for a
  // unit normal.
  const Vec3 c{info->position.x + kCentreOffset * info->normal.x, info->position.y + kCentreOffset * info->normal.y,
               info->position.z + kCentreOffset * info->normal.z};
  if (stain) {
    for (const Vec3& d : kCastDirections) {
      const Vec3 from{c.x - kCentreOffset * d.x, c.y - kCentreOffset * d.y, c.z - kCentreOffset * d.z};
      stain->ProjectStain(from, d, 1.0f, info->passCode.c_str(), info->secondCode.c_str());
    }
  }
  Vec3 eye;
  // The stains are already cast here, so a missing camera costs only the shake.
  if (!CameraPosition(&eye)) return;
  const Vec3 toCentre{c.x - eye.x, c.y - eye.y, c.z - eye.z};
  StartScreenShake(0.0f, 0.0f, kShakeDecaySeconds, ExplosionShakeAmplitude(std::sqrt(Vec3LengthSq(toCentre))));
}
