// The demo level's blinking alarm and turning beacon, in one process on the
// fake platform with a seeded random stream: the level script starts both
// when the hero first steps into the corridor; the alarm blinks and the
// beacon turns; a script instruction stops the beacon by its name; a level
// change leaves no emitter, record or held light behind.
#include "characters/perso.h"
#include "characters/perso_placement.h"
#include "fx/cligno_effects.h"
#include "fx/fx_managers.h"
#include "fx/gen_manager_list.h"
#include "fx/gyro_effects.h"
#include "math/frame.h"
#include "math/quaternion.h"
#include "media/game/movie_task.h"
#include "media/game/movie_task_state.h"
#include "platform/fake/fake_platform.h"
#include "platform/random.h"
#include "script/script_commands.h"
#include "script/script_lists.h"
#include "shell/frame_state.h"
#include "shell/game/frame_task.h"
#include "shell/key_tables.h"
#include "view/camera_tables.h"
#include "view/dynamic_lights.h"

#include "shell/game/tests/demo_game_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr double kGroupStep = 1.0 / 60.0;
const Vec3 kInTheCorridor{-1210.0f, 0.0f, -2300.0f};
// In the last room's west end, looking east at the beacon's crate.
const Vec3 kLastRoomView{-1060.0f, -110.0f, -2300.0f};

class DemoLightGroups : public DemoGameTest {
 protected:
  void SetUp() override {
    StartDemoGame("KVX_SCRIPTED_GAME_DIR", "Datas/Level25.gtz", [] { MovieState.path.clear(); });
    if (HasFatalFailure()) return;
    platform::SRand(56);
    HeroPerso->flags |= kPersoFlagInvulnerable;
  }
  void Step() {
    std::memset(KeyStateTable, 0, sizeof KeyStateTable);
    platform::fake::AdvanceTime(kGroupStep);
    GameFrameTask(&FrameTask);
  }
  template <typename Until>
  bool StepUntil(double seconds, Until until) {
    for (int i = 0; i < int(seconds / kGroupStep); ++i) {
      Step();
      if (until()) return true;
    }
    return false;
  }
  static ClignoEmitter* Alarm() {
    for (FXEmitter* e = GenManagerList ? GenManagerList->emitterHead : nullptr; e; e = e->next)
      if (auto* c = dynamic_cast<ClignoEmitter*>(e)) return c;
    return nullptr;
  }
  static GyroEmitter* Beacon() {
    return GenManagerList ? dynamic_cast<GyroEmitter*>(GenManagerList->FindEmitter("BEACON")) : nullptr;
  }
  static int GroupEmitters() {
    int n = 0;
    for (FXEmitter* e = GenManagerList ? GenManagerList->emitterHead : nullptr; e; e = e->next)
      if (dynamic_cast<ClignoEmitter*>(e) || dynamic_cast<GyroEmitter*>(e)) ++n;
    return n;
  }
  static float AngleDegrees(const Vec3& a, const Vec3& b) {
    const float d = (a.x * b.x + a.y * b.y + a.z * b.z) / std::sqrt(Vec3LengthSq(a) * Vec3LengthSq(b));
    return std::acos(std::clamp(d, -1.0f, 1.0f)) * 180.0f / 3.1415927f;
  }
};

TEST_F(DemoLightGroups, TheAlarmBlinksTheBeaconTurnsAndBothGoWithTheLevel) {
  ASSERT_TRUE(StepUntil(1.0, [] { return !MovieState.path.empty(); })) << "no level movie";
  MoviePlaybackTask.Stop();
  for (int i = 0; i < 30; ++i) Step();
  EXPECT_EQ(GroupEmitters(), 0) << "started before the hero reached the corridor";

  // Into the corridor: the level script starts the alarm and the beacon.
  PlacePerso(HeroRow, kInTheCorridor);
  ASSERT_TRUE(StepUntil(1.0, [] { return Alarm() && Beacon(); })) << "the corridor started neither";
  ClignoEmitter* alarm = Alarm();
  EXPECT_EQ(alarm->startedLights.size(), 1u);
  EXPECT_EQ(alarm->startedHalos.size(), 1u);
  EXPECT_STREQ(alarm->passCode, "R2");
  float low = 1.0f, high = 0.0f;
  for (int i = 0; i < 120; ++i) {
    Step();
    low = std::min(low, alarm->brightness);
    high = std::max(high, alarm->brightness);
    EXPECT_FLOAT_EQ(alarm->startedLights[0]->intensity, alarm->brightness);
  }
  EXPECT_LT(low, 0.1f) << "the alarm never went dark";
  EXPECT_GT(high, 0.9f) << "the alarm never flashed";

  // The beacon turns while its room is drawn: the camera held in it.
  GyroEmitter* beacon = Beacon();
  ASSERT_EQ(beacon->startedLights.size(), 1u);
  ASSERT_EQ(beacon->startedHalos.size(), 1u);
  ASSERT_EQ(beacon->startedProjectors.size(), 1u);
  ASSERT_EQ(beacon->startedMeshes.size(), 1u);
  EXPECT_NE(beacon->replayId, -1);
  CameraSlot& camera = CameraTable[MainCameraIndex];
  camera.mode = kCameraFixed;
  camera.zoneCode[0] = '\0';
  FrameSetPosition(&camera.view.viewFrame, WorldFrame(), kLastRoomView);
  FrameSetOrientation(&camera.view.viewFrame, WorldFrame(), QuatFromAxisAngle(UnitY, 1.5707964f));
  Step();
  const Vec3 before = beacon->WorldBeamDirection();
  const float startTime = beacon->time;
  for (int i = 0; i < 30; ++i) Step();  // half a second: a quarter of its 2 s turn
  EXPECT_NEAR(beacon->time - startTime, 0.5f, 1e-3f);
  EXPECT_NEAR(AngleDegrees(beacon->WorldBeamDirection(), before), 90.0f, 0.5f);
  Vec3 z;
  FrameRotateToWorld(&z, &beacon->turning, UnitZ);
  EXPECT_NEAR(AngleDegrees(z, beacon->WorldBeamDirection()), 0.0f, 0.5f);
  EXPECT_NEAR(z.y, 0.0f, 1e-3f);  // about the upright axis

  // A script stops the beacon by its name; its light runs out (no fade-in
  // or hold) and its start record goes.
  DynamicLight* beaconLight = beacon->startedLights[0];
  const int records = FxReplayListInstance->count;
  ScriptOperands ops;
  int beaconScript = 0;  // "BEACON"'s position in the effect scripts' list
  while (!SfxScriptNameAt(beaconScript).empty() && SfxScriptNameAt(beaconScript) != "BEACON") ++beaconScript;
  ASSERT_EQ(SfxScriptNameAt(beaconScript), "BEACON");
  ops.v[0].word = uint32_t(beaconScript);
  RunPresentationCommand(216, ops);
  Step();
  EXPECT_EQ(Beacon(), nullptr);
  EXPECT_EQ(FxReplayListInstance->count, records - 1);
  EXPECT_EQ(beaconLight->permanent & kDynamicLightPermanent, 0);
  EXPECT_NE(Alarm(), nullptr);  // the alarm goes on

  // The level ends: no emitter, no record, and the alarm's light is let go.
  const int lightsBefore = DynamicLightGroupsInstance->liveLights();
  CreateFXLists(0);  // what a level change does first
  EXPECT_EQ(GroupEmitters(), 0);
  EXPECT_EQ(FxReplayListInstance->count, 0);
  for (int i = 0; i < 3; ++i) Step();
  EXPECT_LE(DynamicLightGroupsInstance->liveLights(), lightsBefore - 1);
}

}  // namespace
