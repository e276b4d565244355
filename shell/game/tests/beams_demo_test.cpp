// Light and beams over a game of the demo: once the level has settled,
// the sentry carries its beam, with its replay record, the first room's
// lamp has its halo and lens flare and an arc strikes along the last
// room's far wall, again and again, while Main watches the sentry on; the drawn colt's
// laser sight runs from its "Lazer" node to the aim point and follows the
// aim, and with the sight drawn in the first camera only it goes when F1
// switches the camera; the level's end leaves no effect and no record.
#include "characters/hero_aim_recenter.h"
#include "characters/hero_state.h"
#include "characters/perso.h"
#include "characters/perso_placement.h"
#include "frontend/menus.h"
#include "frontend/option_handlers.h"
#include "fx/eclair_effects.h"
#include "fx/fx_list_registry.h"
#include "fx/fx_replay_list.h"
#include "fx/halo_lights.h"
#include "fx/laser_effects.h"
#include "math/collision/last_hit.h"
#include "math/frame.h"
#include "math/quaternion.h"
#include "media/game/movie_task_state.h"
#include "resources/level/level_tables.h"
#include "resources/level/object_queries.h"
#include "platform/fake/fake_platform.h"
#include "resources/level/weapon_defs.h"
#include "script/script_vm.h"
#include "shell/config_file.h"
#include "shell/game/frame_task.h"
#include "shell/game/game_keys.h"
#include "shell/game/game_startup.h"
#include "shell/input/input_dispatch.h"
#include "shell/key_dispatch_state.h"
#include "shell/key_tables.h"
#include "shell/scheduler.h"
#include "view/camera_tables.h"
#include "view/monitors.h"
#include "weapons/damage.h"
#include "weapons/hero_weapons.h"
#include "weapons/inventory.h"
#include "weapons/world_objects.h"

#include "shell/game/tests/demo_game_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <numbers>
#include <string>

namespace {

constexpr double kBeamsStep = 1.0 / 60.0;
constexpr int kBeamsF1Key = 59;
// The sentry's script waits two seconds before its beam.
constexpr double kEffectsStart = 2.0;

class BeamsDemo : public DemoGameTest {
 protected:
  // The smaller level (the hero alone) or the full one, whose scripts
  // start the effects.
  void Start(bool scripted) {
    if (scripted) {
      StartDemoGame("KVX_SCRIPTED_GAME_DIR", "Datas/Level25.gtz", [] { MovieState.path.clear(); });
    } else {
      StartDemoGame("KVX_GAME_DIR", "");
    }
    if (HasFatalFailure()) return;
    if (scripted) DestroyMenus();
    HeroPerso->flags |= kPersoFlagInvulnerable;
  }
  static void Step(std::initializer_list<int> held = {}) {
    std::memset(KeyStateTable, 0, sizeof KeyStateTable);
    for (int code : held) KeyStateTable[code & 0xFF] = 0x80;
    platform::fake::AdvanceTime(kBeamsStep);
    GameFrameTask(&FrameTask);
  }
  static void Steps(double seconds) {
    for (int i = 0; i < int(seconds / kBeamsStep); ++i) Step();
  }
  template <class List>
  static List* Find(const char* name) {
    return static_cast<List*>(FXListRegistryInstance->FindList(name));
  }
  static void PressKey(int keyNumber) {
    LastKeyCode = KeyCodeTable[keyNumber];
    CurrentKeyNumber = keyNumber;
    GameKeyDown();
  }
  // The hero with the colt drawn and loaded.
  static void ArmHero() {
    Perso& hero = *HeroPerso;
    Steps(0.2);
    Step({KeyCodeTable[2 + kColt]});
    for (int i = 0; i < 60 && hero.currentWeapon != kColt; ++i) Step();
    ASSERT_EQ(hero.currentWeapon, kColt);
    Steps(1.0);
    AddToInventory(kColtAmmo, 24);
    Step({KeyCodeTable[ConfigSettings.reload & 0xFFFF]});
    Steps(1.0);
    ASSERT_GT(GetLoadedRounds(kColt), 0);
  }
  // The hero `away` in front of the wall point `target` (the wall at +z
  // from him), his aim pitched at it.
  static void AimNorthAt(const Vec3& target, float away) {
    PlacePerso(HeroRow, Vec3{target.x, 0.0f, target.z - away});
    FrameSetOrientation(&HeroPerso->model.frame, WorldFrame(),
                        QuatFromAxisAngle(Vec3{0, 1, 0}, std::numbers::pi_v<float>));
    HeroAimPitch = HeroPerso->headPitch = 0.0f;
    Steps(0.1);
    const Vec3 gun = HeroState.aimRecord.eyePoint;
    PlacePerso(HeroRow, Vec3{HeroPerso->position.x + (target.x - gun.x), 0.0f, target.z - away});
    HeroAimPitch = HeroPerso->headPitch = std::atan2(target.y - gun.y, std::fabs(gun.z - target.z));
    Steps(0.2);
  }
  static void FaceNorthWall() { AimNorthAt(Vec3{-1450.0f, -60.0f, -2105.0f}, 150.0f); }
  static float Distance(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }
  static Vec3 PointOf(const char* actionPoint) {
    MeshNode* node = FindObjectFrameByName(LevelRenderObject, actionPoint);
    Vec3 at{0.0f, 0.0f, 0.0f};
    if (node) GetWorldPosition(&at, &node->frame);
    return at;
  }
  static int Records(int type) {
    int count = 0;
    for (FxRecord* r = FxReplayListInstance->records; r; r = r->next) count += r->type == type;
    return count;
  }
};

TEST_F(BeamsDemo, TheSentrysBeamRunsWithItsRecordAndLeavesNothing) {
  ASSERT_NO_FATAL_FAILURE(Start(true));
  Steps(kEffectsStart + 0.5);
  const int sentry = FindPersoRowByName("sentry_01");
  ASSERT_GE(sentry, 0);
  LaserInstance* beam = PersoTable[sentry].laserFx;
  ASSERT_NE(beam, nullptr);
  // The beam goes with the sentry on its patrol.
  const Vec3 before = beam->end;
  Steps(1.0);
  EXPECT_GT(Distance(beam->end, before), 1.0f);
  ASSERT_NE(FxReplayListInstance, nullptr);
  int lasers = 0;
  for (FxRecord* r = FxReplayListInstance->records; r; r = r->next) lasers += r->type == kRecordLaser;
  EXPECT_EQ(lasers, 1);

  GameShutdown(nullptr);
  started_ = false;
  EXPECT_EQ(FXListRegistryInstance, nullptr);
  EXPECT_EQ(FxReplayListInstance, nullptr);
}

TEST_F(BeamsDemo, TheLampsHaloAndTheArcRunWhileMainWatchesTheSentry) {
  ASSERT_NO_FATAL_FAILURE(Start(true));
  Steps(kEffectsStart + 0.5);
  // The lamp's halo with its lens flare, on its action point, recorded.
  MeshNode* lamp = FindObjectFrameByName(LevelRenderObject, "r1_lamp_halo");
  ASSERT_NE(lamp, nullptr);
  auto* halos = Find<HaloLightFXList>(HaloLightFXList::kName);
  ASSERT_NE(halos, nullptr);
  HaloInstance* halo = nullptr;
  int haloCount = 0;
  for (HaloPassGroup* g = halos->groups; g; g = g->next)
    for (HaloInstance* h = g->head; h; h = h->next, ++haloCount)
      if (h->ownerFrame == &lamp->frame) halo = h;
  ASSERT_NE(halo, nullptr) << haloCount << " halos, none on the lamp";
  EXPECT_FLOAT_EQ(halo->baseZoom, 2.5f);
  EXPECT_EQ(halo->lensFlares.size(), 1u);
  EXPECT_LT(Distance(halo->WorldPosition(), PointOf("r1_lamp_halo")), 0.5f);
  EXPECT_NE(halo->replayId, -1);
  EXPECT_EQ(Records(kRecordHaloLight), 1);
  // The arc through the last room's three points, recorded.
  auto* bolts = Find<EclairFXList>(EclairFXList::kName);
  ASSERT_NE(bolts, nullptr);
  ASSERT_EQ(bolts->BoltCount(), 1);
  const EclairInstance* arc = bolts->groups->head;
  ASSERT_NE(arc, nullptr);
  EXPECT_LT(Distance(arc->ToWorld(arc->a), PointOf("r3_arc_a")), 0.5f);
  EXPECT_LT(Distance(arc->ToWorld(arc->b), PointOf("r3_arc_b")), 0.5f);
  EXPECT_LT(Distance(arc->ToWorld(arc->c), PointOf("r3_arc_c")), 0.5f);
  EXPECT_GT(arc->Fade(), 0.0f);
  EXPECT_EQ(Records(kRecordEclair), 1);

  // Main watches on while the arc's script waits: the sentry's death opens
  // the door and starts the shade.
  const int sentry = FindPersoRowByName("sentry_01");
  ASSERT_GE(sentry, 1);
  DamageCharacter(sentry, 1000);
  for (int i = 0; i < 60 && FindPersoRowByName("blur_01") < 0; ++i) Step();
  EXPECT_GE(FindPersoRowByName("blur_01"), 0) << "Main did not see the sentry die";

  // The arc dies away with its record 3.7 s after it struck (0.2 s up,
  // 3 s held, 0.5 s down); five seconds after the first, the next strikes.
  auto framesUntil = [](int bolts, EclairFXList* list) {
    int frames = 0;
    while (frames < 300 && list->BoltCount() != bolts) Step(), ++frames;
    return frames;
  };
  ASSERT_LT(framesUntil(0, bolts), 300) << "the arc never died away";
  EXPECT_EQ(Records(kRecordEclair), 0);
  EXPECT_NEAR(framesUntil(1, bolts) * kBeamsStep, 1.3, 0.1) << "the next arc did not strike on time";
  EXPECT_EQ(Records(kRecordEclair), 1);
  EXPECT_EQ(Records(kRecordHaloLight), 1);

  GameShutdown(nullptr);
  started_ = false;
  EXPECT_EQ(FXListRegistryInstance, nullptr);
  EXPECT_EQ(FxReplayListInstance, nullptr);
}

TEST_F(BeamsDemo, TheColtsSightFollowsTheAimAndGoesWithTheCamera) {
  ASSERT_NO_FATAL_FAILURE(Start(false));
  ASSERT_NE(WeaponDefTable[kColt].laserFrame, nullptr) << "the colt has its Lazer node";
  ASSERT_NE(WeaponDefTable[kColt].drawLaser, 0);
  SetLaserDrawing(nullptr, 0);  // LaserDrawing "first camera only"
  if (MonitorTable[0].camera != 0) PressKey(kBeamsF1Key);
  ASSERT_EQ(MonitorTable[0].camera, 0);
  ASSERT_NO_FATAL_FAILURE(ArmHero());
  FaceNorthWall();
  Perso& hero = *HeroPerso;
  LaserInstance* sight = hero.laserFx;
  ASSERT_NE(sight, nullptr);
  EXPECT_FLOAT_EQ(sight->alpha, 1.0f);
  // From the colt's node to the aim point on the wall (z -2100).
  const AimRecord& aim = HeroState.aimRecord;
  ASSERT_NE(aim.hitKind, kLastHitNone);
  EXPECT_NEAR(aim.aimPoint.z, -2100.0f, 6.0f);
  // (A frame is drawn before its steps move the hero, so the beam drawn
  // last starts where his hand was a frame ago; placed now, it starts at
  // the node where it is.)
  UpdateLaserSight();
  Vec3 lazer;
  GetWorldPosition(&lazer, WeaponDefTable[kColt].laserFrame);
  EXPECT_LT(Distance(sight->start, lazer), 1.0f) << sight->start.x << " " << lazer.x;
  EXPECT_LT(Distance(sight->end, aim.aimPoint), 1.0f);

  // The aim turns: the end follows along the wall.
  const Vec3 first = sight->end;
  FrameSetOrientation(&hero.model.frame, WorldFrame(), QuatFromAxisAngle(Vec3{0, 1, 0}, 2.9f));
  Steps(0.2);
  EXPECT_GT(Distance(sight->end, first), 20.0f);
  EXPECT_NEAR(sight->end.z, -2100.0f, 6.0f);
  EXPECT_LT(Distance(sight->end, HeroState.aimRecord.aimPoint), 1.0f);

  // The other camera: the sight goes.
  PressKey(kBeamsF1Key);
  EXPECT_EQ(MonitorTable[0].camera, 1);
  Steps(0.1);
  EXPECT_FLOAT_EQ(hero.laserFx->alpha, 0.0f);
  PressKey(kBeamsF1Key);
  Steps(0.1);
  EXPECT_FLOAT_EQ(hero.laserFx->alpha, 1.0f);

  GameShutdown(nullptr);
  started_ = false;
  EXPECT_EQ(FXListRegistryInstance, nullptr);
}

}  // namespace
