// The effect soak: the scripted demo level fought over for a long run
// (20,000 frames at 30 a second unless KVX_SOAK_FRAMES says otherwise), in
// one process on the fake platform. The hero fires round after round at
// the walls around him and at the characters: the level's sentry and shade
// and the guards that keep coming into the first room, each carrying an
// action-point effect (the vent's fire on its chest) and firing the colt's
// muzzle effect from its hand as it leaves. The guards leave in every way
// the game knows: shot dead and buried, killed by a script, thrown out of
// the world, marked for removal; some of those that are not shot come
// without a skin (their second model has a single node), and their
// script draws a beam from chest to hand as they come and as they leave.
// The hero's visit to the corridor sets off the alarm and the beacon; the
// script stops the first room's lamp glow and starts it again every two
// seconds. Every frame the live count of each effect list is taken; the
// run ends with the peaks. The glare list never holds more than the lamp's
// glow and the one it let go of last, and in a long run each count must
// stay bounded: its peak over the last quarter of the run no higher than
// over the second (with some slack).
// Run under the sanitizers, the run also shows that no effect reads what a
// removed character or a released effect left behind.
#include "characters/perso.h"
#include "characters/perso_placement.h"
#include "characters/perso_record.h"
#include "frontend/menus.h"
#include "fx/action_point_effects.h"
#include "fx/eclair_effects.h"
#include "fx/flash_effects.h"
#include "fx/fx_list_registry.h"
#include "fx/fx_managers.h"
#include "fx/fx_replay_list.h"
#include "fx/gen_manager_list.h"
#include "fx/gerbe_effects.h"
#include "fx/halo_lights.h"
#include "fx/impact_effects.h"
#include "fx/laser_effects.h"
#include "fx/mesh_effects.h"
#include "fx/particle_system.h"
#include "fx/polyphy_effects.h"
#include "fx/projector_effects.h"
#include "fx/scene_glare.h"
#include "fx/spark_effects.h"
#include "fx/stain_effects.h"
#include "math/frame.h"
#include "math/quaternion.h"
#include "media/game/movie_task.h"
#include "media/game/movie_task_state.h"
#include "platform/fake/fake_platform.h"
#include "platform/random.h"
#include "resources/level/weapon_defs.h"
#include "script/presentation_commands.h"
#include "script/script_commands.h"
#include "script/script_lists.h"
#include "script/script_vm.h"
#include "shell/frame_state.h"
#include "shell/game/frame_task.h"
#include "shell/key_tables.h"
#include "view/dynamic_lights.h"
#include "weapons/damage.h"
#include "weapons/projectiles.h"

#include "shell/game/tests/demo_game_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

constexpr double kSoakStep = 1.0 / 30.0;
constexpr int kSoakFrames = 20000;
// A run at least this long checks that no count keeps growing: its
// quarters are longer than any effect lives.
constexpr int kBoundedRunFrames = 4000;
constexpr int kColtWeapon = 0;
constexpr int kFlamethrower = 7;
// In the corridor, facing its wall with the vent and the alarm.
const Vec3 kInTheCorridor{-1200.0f, 0.0f, -2270.0f};
// In the first room, by the pickups.
const Vec3 kInTheFirstRoom{-1420.0f, 0.0f, -2240.0f};
// Where the guards come in, along the sentry's first room.
const Vec3 kGuardsDoor{-1620.0f, 0.0f, -2320.0f};
constexpr int kGuardsAtOnce = 2;
constexpr int kGuardFrames = 100;  // a guard that is not shot dead leaves after this
// The lamp's glow: the script stops it at every multiple of this many
// frames and starts it again half-way to the next. Let go of, a glow
// lives a second (less than half the period): the glare list holds the
// lamp's glow and at most the one let go of last.
constexpr int kLampGlowPeriod = 60;
constexpr int kGlareMeshesAtMost = 2;

// How a guard leaves the level.
enum class Fate { kShotDead, kScriptKill, kOutOfTheWorld, kMarkedForRemoval };
constexpr Fate kFates[] = {Fate::kShotDead, Fate::kScriptKill, Fate::kOutOfTheWorld, Fate::kMarkedForRemoval};

struct Guard {
  int row = -1;
  Fate fate = Fate::kShotDead;
  int since = 0;  // the frame it came in
  bool skinless = false;
};

// The position of `name` in one of the level's script lists.
uint32_t ListPosition(ScriptListId list, const char* name) {
  const std::vector<std::string>& names = ScriptIndexListById(list);
  const auto found = std::find(names.begin(), names.end(), name);
  EXPECT_NE(found, names.end()) << name;
  return uint32_t(found - names.begin());
}

// A script command as the level's scripts give it, on behalf of `row`.
void RunCommand(uint32_t opcode, std::initializer_list<uint32_t> words, int row = -1) {
  ScriptOperands ops;
  for (uint32_t w : words) ops.v[ops.count++].word = w;
  const int savedRow = ScriptPersoRow;
  ScriptPersoRow = row;
  RunPresentationCommand(opcode, ops);
  ScriptPersoRow = savedRow;
}

constexpr const char* kGlareCountName = "SceneGlare FX meshes";

// One live count of the effect system.
struct Count {
  const char* name;
  std::function<int()> take;
};

template <typename List>
List* FindList() {
  return FXListRegistryInstance ? dynamic_cast<List*>(FXListRegistryInstance->FindList(List::kName)) : nullptr;
}

template <typename List, typename Group>
int SumGroups(Group* List::*groups) {
  int n = 0;
  if (List* list = FindList<List>())
    for (Group* g = list->*groups; g; g = g->next) n += g->count;
  return n;
}

std::vector<Count> EffectCounts() {
  return {
      {"emitters", [] { return GenManagerList ? GenManagerList->emitterCount : 0; }},
      {"HaloLight FX halos", [] { return SumGroups(&HaloLightFXList::groups); }},
      {"Particules FX systems", [] { return FindList<ParticulesFXList>() ? FindList<ParticulesFXList>()->liveCount : 0; }},
      {"Particules FX particles", [] { return ParticlesInUse(); }},
      {"Etincelle FX sparks", [] { return FindList<EtincelleFXList>() ? FindList<EtincelleFXList>()->liveCount : 0; }},
      {"Impacts FX decals", [] { return SumGroups(&ImpactsFXList::groups); }},
      {"Flash FX flashes", [] { return FindList<FlashFXList>() ? FindList<FlashFXList>()->count : 0; }},
      {"Gerbe FX sheets", [] { return FindList<GerbeFXList>() ? FindList<GerbeFXList>()->count : 0; }},
      {"Taches FX stains", [] { return SumGroups(&TachesFXList::groups); }},
      {"MeshFX FX meshes", [] { return FindList<MeshFXList>() ? FindList<MeshFXList>()->MeshCount() : 0; }},
      {"PolyPhy FX pieces", [] { return FindList<PolyPhyFXList>() ? FindList<PolyPhyFXList>()->PieceCount() : 0; }},
      {"Lasers FX lasers", [] { return FindList<LasersFXList>() ? FindList<LasersFXList>()->LaserCount() : 0; }},
      {"Eclair FX bolts", [] { return FindList<EclairFXList>() ? FindList<EclairFXList>()->BoltCount() : 0; }},
      {"Projector FX projectors",
       [] { return FindList<ProjectorFXList>() ? FindList<ProjectorFXList>()->ProjectorCount() : 0; }},
      {kGlareCountName,
       [] { return FindList<SceneGlareFXList>() ? FindList<SceneGlareFXList>()->MeshCount() : 0; }},
      {"polygon stores", [] { return FXListRegistryInstance ? FXListRegistryInstance->storeCount : 0; }},
      {"start records", [] { return FxReplayListInstance ? FxReplayListInstance->count : 0; }},
      {"dynamic lights", [] { return DynamicLightGroupsInstance ? DynamicLightGroupsInstance->liveLights() : 0; }},
  };
}

class EffectSoak : public DemoGameTest {
 protected:
  void SetUp() override {
    StartDemoGame("KVX_SCRIPTED_GAME_DIR", "Datas/Level25.gtz", [] { MovieState.path.clear(); });
    if (HasFatalFailure()) return;
    DestroyMenus();
    platform::SRand(71);
    HeroPerso->flags |= kPersoFlagInvulnerable;
    const char* frames = std::getenv("KVX_SOAK_FRAMES");
    frames_ = frames && std::atoi(frames) > 0 ? std::atoi(frames) : kSoakFrames;
  }

  void Step() {
    std::memset(KeyStateTable, 0, sizeof KeyStateTable);
    platform::fake::AdvanceTime(kSoakStep);
    GameFrameTask(&FrameTask);
  }

  // A round of the weapon's bullet from `from` towards `to`, the hero's.
  static void Shoot(int weapon, const Vec3& from, const Vec3& to) {
    const int bullet = WeaponDefTable[weapon].bullet;
    if (bullet < 0) return;
    Frame muzzle;
    FrameSetPosition(&muzzle, WorldFrame(), from);
    const Vec3 d{to.x - from.x, to.y - from.y, to.z - from.z};
    FrameSetOrientation(&muzzle, WorldFrame(), QuatFromLookAt(d, Vec3{0.0f, -1.0f, 0.0f}));
    FireProjectile(HeroRow, bullet, &muzzle, 0);
  }
  // The hero turns round, firing at the walls and floor about him.
  void ShootAWall(int frame) {
    Vec3 eye = HeroPerso->position;
    eye.y -= 60.0f;
    const float turn = float(frame) * 0.37f;
    const float down = 0.1f + 0.3f * float(frame % 5) / 4.0f;
    Shoot(kColtWeapon, eye, Vec3{eye.x + 100.0f * std::cos(turn), eye.y + 100.0f * down, eye.z + 100.0f * std::sin(turn)});
  }
  // A round at the character's chest from a little way in front of it.
  static void ShootAt(int row, int weapon) {
    const Perso& p = PersoTable[row];
    const Vec3 chest{p.position.x, p.position.y - 50.0f, p.position.z};
    Shoot(weapon, Vec3{chest.x + 40.0f, chest.y - 10.0f, chest.z + 110.0f}, chest);
  }

  void BringAGuard(int frame) {
    const int row = FindFreePersoRow();
    if (row < 1) return;
    const std::string name = "guard_" + std::to_string(guardsSeen_);
    LoadPerso(row, name.c_str(), "Sentry");
    if (PersoTable[row].life == 0) return;
    const Fate fate = kFates[guardsSeen_ % std::size(kFates)];
    // Every other round of fates, the guards that are not shot come
    // without a skin (a skinless one could not be hit).
    const bool skinless = fate != Fate::kShotDead && (guardsSeen_ / std::size(kFates)) % 2 == 1;
    if (skinless) PersoTable[row].secondModel.nodes.resize(1);
    PlacePerso(row, Vec3{kGuardsDoor.x + 60.0f * float(guardsSeen_ % 3), 0.0f, kGuardsDoor.z});
    // The vent's fire burning on its chest, for longer than its body lies.
    StartActionPointFXOnPerso(row, "GUARD_FIRE", "Torse", "Right Hand", "VENTFIRE", 0.0f, 1.0f, 20.0f);
    if (skinless) DrawTheBeam(row);
    guards_.push_back({row, fate, frame, skinless});
    ++guardsSeen_;
  }

  // The guards' turn: shots at them, fates that come, the gone ones dropped.
  void TendGuards(int frame) {
    for (Guard& g : guards_) {
      Perso& p = PersoTable[g.row];
      if (!IsPersoPresent(&p)) continue;
      const int age = frame - g.since;
      if (g.fate == Fate::kShotDead) {
        if (IsPersoAlive(&p) && frame % 4 == 0) ShootAt(g.row, frame % 40 == 0 ? kFlamethrower : kColtWeapon);
        continue;
      }
      // Hit now and then, never enough to fall, until its fate comes.
      if (IsPersoAlive(&p) && age % 30 == 5) ShootAt(g.row, age % 60 == 5 ? kFlamethrower : kColtWeapon);
      if (age != kGuardFrames) continue;
      // A last shot from its hand: the muzzle's light and thrown cases.
      StartActionPointFXOnPerso(g.row, "GUARD_SHOT", "Right Hand", "Torse", "COLTMUZZLE", 0.0f, 1.0f, 0.0f);
      if (g.skinless) {
        DrawTheBeam(g.row);
        ++skinlessGone_;
      }
      switch (g.fate) {
        case Fate::kScriptKill: KillPersoByScript(g.row); break;
        case Fate::kOutOfTheWorld: p.position = Vec3{FLT_MAX, FLT_MAX, FLT_MAX}; break;
        case Fate::kMarkedForRemoval: p.flags |= kPersoFlagMarkedForRemoval; break;
        case Fate::kShotDead: break;
      }
    }
    guards_.erase(std::remove_if(guards_.begin(), guards_.end(),
                                 [](const Guard& g) { return PersoTable[g.row].life == 0; }),
                  guards_.end());
  }

  // A skinless guard's script draws its beam from chest to hand: when it
  // comes in and again as it leaves (the guard keeps the second as its
  // own; the first stays on its chest all the same).
  static void DrawTheBeam(int row) {
    RunCommand(234,
               {ListPosition(kCharActionPointList, "Torse"), ListPosition(kCharActionPointList, "Right Hand"),
                ListPosition(kSfxNameList, "SENTRYBEAM")},
               row);
  }

  // The script's lamp glow: stopped at each period, started again half-way
  // (as the level's script starts it) unless it runs. True when started.
  static bool TendTheLampGlow(int frame) {
    if (frame == 0) return false;
    if (frame % kLampGlowPeriod == 0) {
      RunCommand(216, {ListPosition(kSfxScriptList, "LAMP_GLARE")});
      return false;
    }
    if (frame % kLampGlowPeriod != kLampGlowPeriod / 2 || GenManagerList->FindEmitter("LAMP_GLARE")) return false;
    StartActionPointFXOnObject("R1_SOL_PART", "LAMP_GLARE", "LAMPGLARE", 0.0f, 1.0f, 0.0f, "R1_LAMP_GLARE", "");
    return GenManagerList->FindEmitter("LAMP_GLARE") != nullptr;
  }

  int frames_ = kSoakFrames;
  std::vector<Guard> guards_;
  int guardsSeen_ = 0;
  int skinlessGone_ = 0;  // skinless guards whose fate came
};

TEST_F(EffectSoak, ALongFightKeepsEveryEffectCountBounded) {
  // The level's movie is asked for and skipped.
  for (int i = 0; i < 60 && MovieState.path.empty(); ++i) Step();
  MoviePlaybackTask.Stop();
  const std::vector<Count> counts = EffectCounts();
  std::vector<int> peak(counts.size(), 0), secondQuarter(counts.size(), 0), lastQuarter(counts.size(), 0);
  int removed = 0;
  bool alarm = false, beacon = false;
  int lampGlowStarts = 0;
  for (int frame = 0; frame < frames_; ++frame) {
    // The corridor first (the alarm and the beacon start), then the first room.
    if (frame == 0) PlacePerso(HeroRow, kInTheCorridor);
    if (frame == 90) PlacePerso(HeroRow, kInTheFirstRoom);
    if (frame % 6 == 0) ShootAWall(frame);
    // The level's own characters: the sentry, then the shade it lets in.
    for (const char* name : {"sentry_01", "blur_01"}) {
      const int row = FindPersoRowByName(name);
      if (row >= 1 && IsPersoAlive(&PersoTable[row]) && frame % 5 == 0) ShootAt(row, kColtWeapon);
    }
    if (frame % 40 == 0 && int(guards_.size()) < kGuardsAtOnce) BringAGuard(frame);
    const size_t before = guards_.size();
    TendGuards(frame);
    lampGlowStarts += TendTheLampGlow(frame) ? 1 : 0;
    Step();
    removed += int(before - guards_.size());
    alarm = alarm || GenManagerList->FindEmitter("ALARM");
    beacon = beacon || GenManagerList->FindEmitter("BEACON");
    for (size_t i = 0; i < counts.size(); ++i) {
      const int n = counts[i].take();
      peak[i] = std::max(peak[i], n);
      const int quarter = frame * 4 / frames_;
      if (quarter == 1) secondQuarter[i] = std::max(secondQuarter[i], n);
      if (quarter == 3) lastQuarter[i] = std::max(lastQuarter[i], n);
    }
  }
  std::printf("effect soak: %d frames, %d guards came (%d without a skin gone), %d characters removed, "
              "the lamp's glow started %d times\n",
              frames_, guardsSeen_, skinlessGone_, removed, lampGlowStarts);
  std::printf("%-28s %8s %8s %8s\n", "live count", "peak", "2nd 1/4", "last 1/4");
  for (size_t i = 0; i < counts.size(); ++i)
    std::printf("%-28s %8d %8d %8d\n", counts[i].name, peak[i], secondQuarter[i], lastQuarter[i]);
  EXPECT_GT(guardsSeen_, frames_ / 1000) << "too few guards came";
  EXPECT_GT(removed, 0);
  EXPECT_EQ(FindPersoRowByName("sentry_01"), -1) << "the sentry never went";
  EXPECT_TRUE(alarm && beacon) << "the corridor's visit started no alarm or beacon";
  EXPECT_GT(skinlessGone_, 0) << "no guard without a skin left";
  EXPECT_GT(lampGlowStarts, 0) << "the lamp's glow was never started again";
  for (size_t i = 0; i < counts.size(); ++i) {
    if (std::strcmp(counts[i].name, kGlareCountName) == 0) {
      EXPECT_LE(peak[i], kGlareMeshesAtMost) << "the glare list keeps the glows it was given";
    }
  }
  if (frames_ < kBoundedRunFrames) return;
  for (size_t i = 0; i < counts.size(); ++i)
    EXPECT_LE(lastQuarter[i], secondQuarter[i] + secondQuarter[i] / 2 + 8) << counts[i].name << " keeps growing";
}

}  // namespace
