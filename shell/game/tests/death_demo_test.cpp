// Deaths on the demo level and the death camera, in one process on the fake
// platform: the hero killed falls, the death camera (a copy of the main
// camera) flies the level's death path around his body in slow motion, then
// goes on circling it at a crawl in normal time while the game-over sound
// plays once and Escape opens the in-game menu; a level without the death
// path says so once. The sentry killed by the hero has the death camera fly
// the same path around it for as long as the path lasts, and the view comes
// back; shot in the head, it is thrown back in its heavy impact and the
// death camera starts on it by itself.
#include "characters/action_table.h"
#include "characters/hero_aim_recenter.h"
#include "characters/hero_state.h"
#include "characters/perso.h"
#include "characters/perso_placement.h"
#include "characters/perso_record.h"
#include "characters/traject_players.h"
#include "frontend/menu_tree.h"
#include "frontend/menus.h"
#include "frontend/tests/open_menu_panel.h"
#include "math/frame.h"
#include "math/quaternion.h"
#include "media/game/movie_task_state.h"
#include "platform/fake/fake_platform.h"
#include "platform/fake/fake_sound.h"
#include "platform/random.h"
#include "resources/level/trajectories.h"
#include "script/level_script_data.h"
#include "shell/config/config_settings.h"
#include "shell/debug_stream.h"
#include "shell/frame_state.h"
#include "shell/game/frame_task.h"
#include "shell/game/game_keys.h"
#include "shell/input/input_dispatch.h"
#include "shell/key_dispatch_state.h"
#include "shell/key_tables.h"
#include "view/camera_characters.h"
#include "view/camera_tables.h"
#include "view/monitors.h"
#include "view/slow_motion_camera.h"
#include "weapons/damage.h"
#include "weapons/hero_weapons.h"
#include "weapons/inventory.h"

#include "shell/game/tests/demo_game_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

constexpr double kDeathStep = 1.0 / 60.0;
constexpr int kEscapeKey = 1;
// The hero's death: the death path at 0.3 under slow-motion level 2 (a
// fifth of the time); afterwards at 0.05 in normal time.
constexpr float kHeroDeathSpeed = 0.3f;
constexpr float kDeadHeroSpeed = 0.05f;
constexpr int kHeroDeathSlowMotion = 2;
constexpr double kHeroDeathTimeFactor = 0.2;
// A character's death: the path at 1.0 under slow-motion level 4.
constexpr int kCharacterDeathSlowMotion = 4;
constexpr double kCharacterDeathTimeFactor = 0.02;
// A heavy impact's chance of the death camera: a first draw above this
// percentage closes it, a second at or below the other starts the camera.
constexpr float kImpactChanceKept = 50.0f;
constexpr float kImpactCameraStarts = 5.0f;
// The float rounding of the camera's own turns, well under a hundredth of a
// degree a frame.
constexpr double kTurnRoundingDegrees = 0.01;
// The camera's way into the path, back to where it stood and its settling.
constexpr double kEntrySeconds = 0.75;
constexpr double kReturnSeconds = 0.5;
constexpr double kSettleSeconds = 0.75;

std::vector<std::string> DeathNotes;
void CaptureDeathNote(const char* line) { DeathNotes.emplace_back(line); }

int MissingPathNotes() {
  int n = 0;
  for (const std::string& line : DeathNotes) n += line.find("StartTraject: no trajectory") != std::string::npos;
  return n;
}

Frame* MainCameraFrame() { return &CameraTable[MonitorTable[0].camera].view.viewFrame; }

float DrawnPercent(int draw) { return float(draw) / float(platform::kRandMax) * 100.0f; }

// The first seed whose two draws, made where a heavy impact decides, start
// the death camera: the first keeps the chance, the second starts it.
uint32_t SeedStartingTheDeathCamera() {
  for (uint32_t seed = 1;; ++seed) {
    platform::SRand(seed);
    const float kept = DrawnPercent(platform::Rand());
    const float starts = DrawnPercent(platform::Rand());
    if (kept <= kImpactChanceKept && starts <= kImpactCameraStarts) return seed;
  }
}

// What the death tests see inside a game frame (the frame task's step
// observer is a plain function): the character whose heavy impact has its
// chance seeded at the step that decides it, with the impact's frame at the
// last such step, and the death camera's look-at point as the camera takes
// it when it is placed: the watched character's aim node (its torso) where
// it stands at the camera's step.
struct DeathFrameWatch {
  int impactRow = -1;
  uint32_t impactSeed = 0;
  float seededAt = -1.0f;
  Vec3 lookPoint{0.0f, 0.0f, 0.0f};
};
DeathFrameWatch DeathWatch;

void WatchDeathFrameSteps(const char* step) {
  if (std::strcmp(step, "GereAnimActionAllPersos") == 0 && DeathWatch.impactRow >= 0) {
    const Perso& p = PersoTable[DeathWatch.impactRow];
    if (p.stateCode == A_IMPACT_HD && p.actionOnceFlag != 1) {
      platform::SRand(DeathWatch.impactSeed);
      DeathWatch.seededAt = p.actionTime;
    }
  }
  if (std::strcmp(step, "StepTrajectoryCamera") == 0 && ValidPersoRow(SlowMotionCamera.row))
    if (Frame* aim = PersoTable[SlowMotionCamera.row].bodyNodes[kBodyNodeTorso])
      DeathWatch.lookPoint = WorldPositionOf(aim);
}

// The turn in degrees from orientation `a` to `b`.
double TurnDegrees(const Quaternion& a, const Quaternion& b) {
  const double d = std::fabs(double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z + double(a.w) * b.w);
  return 2.0 * std::acos(std::fmin(1.0, d)) * 57.29577951308232;
}

Quaternion MainCameraOrientation() {
  Quaternion q;
  FrameGetOrientation(&q, MainCameraFrame(), WorldFrame());
  return q;
}

// The death path: where the level keeps it and how long the camera takes
// over it at `speed` under slow motion scaling the game's time by `factor`.
// The frame task steps the camera once with the frame's own time and once
// more with the scaled time; the camera enters the path at its first point
// after the origin.
int DeathPathRow() { return LevelTrajectOffset + kDeathCameraTrajectory; }
double DeathPathFrames(float speed, double factor) {
  const TrajectEntry& path = TrajectTable[DeathPathRow()];
  const int last = path.PointCount() - 1;
  const double along = (path.PointWord(last, kTotTimeWord) - path.PointWord(1, kTotTimeWord)) * 0.001;
  const double seconds = kEntrySeconds + along + kReturnSeconds + kSettleSeconds;
  return seconds / (kDeathStep * speed * (1.0 + factor));
}

class DemoDeaths : public DemoGameTest {
 protected:
  void SetUp() override {
    StartDemoGame("KVX_SCRIPTED_GAME_DIR", "Datas/Level25.gtz", [] {
      MovieState.path.clear();
      platform::fake::ClearSoundCalls();
    });
    if (HasFatalFailure()) return;
    DestroyMenus();
    platform::SRand(41);
    // As in a fresh run of the program: the game-over sound not played yet,
    // and no skippable wait of an earlier game left to take Escape.
    GameOverSoundPlayed = 0;
    KeyWaitPending = 0;
    DeathNotes.clear();
    LogHook = CaptureDeathNote;
    DeathWatch = DeathFrameWatch();
    FrameStepObserver = WatchDeathFrameSteps;
  }
  void TearDown() override {
    FrameStepObserver = nullptr;
    LogHook = nullptr;
    DemoGameTest::TearDown();
  }
  // One game frame with the given keyboard codes held; false once the game
  // has handed over to the menus.
  bool Step(std::initializer_list<int> held = {}) {
    if (!OpenMenuPanel().empty()) return false;
    std::memset(KeyStateTable, 0, sizeof KeyStateTable);
    for (int code : held) KeyStateTable[code & 0xFF] = 0x80;
    platform::fake::AdvanceTime(kDeathStep);
    GameFrameTask(&FrameTask);
    return true;
  }
  // Frames until `until` holds, for at most `seconds`; whether it held.
  template <typename Until>
  bool StepUntil(double seconds, Until until) {
    for (int i = 0; i < int(seconds / kDeathStep); ++i)
      if (!Step() || until()) return until();
    return false;
  }
  // The key a control of the settings is bound to.
  static int Control(int32_t code) { return KeyCodeTable[code & 0xFFFF]; }
  static int GameOverPlays() {
    int n = 0;
    for (const std::string& call : platform::fake::SoundCallsStartingWith("Play "))
      n += call.find("GAMEOV") != std::string::npos;
    return n;
  }
  static int SentryRow() {
    for (int row = 1; row < kPersoCount; ++row)
      if (IsPersoAlive(&PersoTable[row]) && std::string(PersoTable[row].instanceName) == "sentry_01") return row;
    return -1;
  }
  static const TrajectoryPlayer& DeathCameraPlayer() { return TrajectoryPlayers[SlowMotionCamera.playerSlot]; }
  // How far the main camera has come out towards each of the death path's
  // points 1 to the last, as the camera flies them around `row`: relative
  // to the path's origin, turned and placed by the character's root frame
  // when the camera started. Each value is the camera's greatest reach
  // along the point's direction from the body as a share of the point's
  // distance (the camera trails the path a little: it smooths its way).
  class PathReach {
   public:
    explicit PathReach(int row) {
      const TrajectEntry& path = TrajectTable[DeathPathRow()];
      Frame* root = CharacterRootFrame(PersoTable[row]);
      at_ = WorldPositionOf(root);
      FrameGetOrientation(&turn_, root, WorldFrame());
      for (int i = 1; i < path.PointCount(); ++i) {
        const Vec3 p = path.Position(i), o = path.Position(0);
        Vec3 offset;
        QuatRotateVec3(&offset, turn_, Vec3{p.x - o.x, p.y - o.y, p.z - o.z});
        offsets_.push_back(offset);
        reach_.push_back(-1e9f);
      }
    }
    void Note() {
      const Vec3 c = WorldPositionOf(MainCameraFrame());
      const Vec3 d{c.x - at_.x, c.y - at_.y, c.z - at_.z};
      for (size_t i = 0; i < offsets_.size(); ++i) {
        const Vec3& o = offsets_[i];
        const float len2 = o.x * o.x + o.y * o.y + o.z * o.z;
        reach_[i] = std::fmax(reach_[i], (d.x * o.x + d.y * o.y + d.z * o.z) / len2);
      }
    }
    const std::vector<float>& Reach() const { return reach_; }

   private:
    Vec3 at_;
    Quaternion turn_;
    std::vector<Vec3> offsets_;
    std::vector<float> reach_;
  };
  // The death camera started on `row` by a character's death: it flies the
  // level's death path around the body, looking at it, for as long as the
  // path lasts at its speed, while the game runs at a fiftieth of its pace;
  // then the main camera comes back, at full speed, the hero still the
  // player's.
  void ExpectTheDeathPathFlownAround(int row) {
    ASSERT_EQ(SlowMotionCameraActive, 1);
    EXPECT_EQ(SlowMotionCamera.row, row);
    EXPECT_EQ(MonitorTable[0].camera, kSlowMotionCameraIndex);
    EXPECT_EQ(SlowMotionLevel, kCharacterDeathSlowMotion);
    EXPECT_EQ(DeathCameraPlayer().trajectory, DeathPathRow());
    EXPECT_EQ(DeathCameraPlayer().speed, 1.0f);
    PathReach reach(row);
    ASSERT_NE(PersoTable[row].bodyNodes[kBodyNodeTorso], nullptr);

    // Along the path proper (not on its way in or back) the camera aims from
    // the path's point at his aim node, where he stands as it is placed, and
    // its orientation eases towards that aim: each of the frame's two steps
    // (with the frame's time, then with the slowed time) turns it that time
    // times the player's orientation rate of the way. So from the lag the
    // way in leaves, each frame keeps those shares of the lag and adds at
    // most how far the aim itself turned: the lag stays within that bound.
    const TrajectoryPlayer& player = DeathCameraPlayer();
    const int lastPoint = player.pointCount - 1;
    const double keptByStep = 1.0 - kDeathStep * player.orientationRate;
    const double keptBySlowStep = 1.0 - kDeathStep * kCharacterDeathTimeFactor * player.orientationRate;
    double lagBound = -1.0;  // none before the path proper
    Quaternion lastAim{0.0f, 0.0f, 0.0f, 1.0f};
    int aimedFrames = 0;
    std::string turnedAway;

    const double expected = DeathPathFrames(1.0f, kCharacterDeathTimeFactor);
    int frames = 0;
    for (; frames < 2 * int(expected) && SlowMotionCameraActive; ++frames) {
      const int point = player.currentPoint;
      ASSERT_TRUE(Step());
      if (!SlowMotionCameraActive) break;
      EXPECT_EQ(SlowMotionLevel, kCharacterDeathSlowMotion) << "frame " << frames;
      reach.Note();
      Vec3 toBody;
      const Quaternion aim = QuatFromLookAt(*Vec3Sub(&toBody, DeathWatch.lookPoint, player.currentPosition), NegUnitY);
      const double lag = TurnDegrees(MainCameraOrientation(), aim);
      if (point >= 1 && player.currentPoint < lastPoint && lagBound >= 0.0) {
        lagBound = keptBySlowStep * (keptByStep * lagBound + TurnDegrees(lastAim, aim));
        ++aimedFrames;
        if (lag > lagBound + kTurnRoundingDegrees && turnedAway.empty())
          turnedAway = "frame " + std::to_string(frames) + ": " + std::to_string(lag) + " degrees off the aim at the body, " +
                       std::to_string(lagBound) + " allowed";
      }
      if (point < 1 && player.currentPoint >= 1) lagBound = lag;
      lastAim = aim;
    }
    EXPECT_NEAR(frames, expected, 0.03 * expected);
    for (size_t i = 0; i < reach.Reach().size(); ++i) EXPECT_GT(reach.Reach()[i], 0.7f) << "path point " << i + 1;
    EXPECT_GT(aimedFrames, 0) << "the camera never flew the path proper";
    EXPECT_EQ(turnedAway, "") << "the camera turned away from the body";
    EXPECT_EQ(SlowMotionCameraActive, 0);
    EXPECT_EQ(MonitorTable[0].camera, kMainCameraIndex);
    EXPECT_EQ(SlowMotionLevel, 0);
    EXPECT_EQ(HeroControlEnabled, 1);
    EXPECT_EQ(MissingPathNotes(), 0);
  }
};

TEST_F(DemoDeaths, TheDeadHeroFallsTheDeathCameraCirclesHimAndTheGameWaitsForEscape) {
  for (int i = 0; i < 30; ++i) Step();
  Perso& hero = *HeroPerso;
  DamageCharacter(HeroRow, hero.life);
  ASSERT_EQ(hero.life, 1);
  EXPECT_TRUE(hero.flags & kPersoFlagDead);
  EXPECT_EQ(HeroControlEnabled, 0);
  // He plays his own fall, not a standing pose in its stead.
  EXPECT_NE(hero.animHandles[hero.posture][A_DEADING], -1);
  EXPECT_EQ(hero.stateCode, A_DEADING);
  // The death camera: camera 10 on the main monitor, flying the level's
  // death path around him in slow motion.
  ASSERT_EQ(SlowMotionCameraActive, 1);
  EXPECT_EQ(MonitorTable[0].camera, kSlowMotionCameraIndex);
  EXPECT_EQ(SlowMotionLevel, kHeroDeathSlowMotion);
  ASSERT_GE(SlowMotionCamera.playerSlot, 0);
  EXPECT_EQ(DeathCameraPlayer().trajectory, DeathPathRow());
  EXPECT_EQ(DeathCameraPlayer().speed, kHeroDeathSpeed);
  PathReach reach(HeroRow);

  // The path runs for as long as its times say at its speed; its end gives
  // the view back, and the camera starts over at a crawl in normal time.
  const double expected = DeathPathFrames(kHeroDeathSpeed, kHeroDeathTimeFactor);
  int frames = 0;
  for (; frames < 2 * int(expected); ++frames) {
    ASSERT_TRUE(Step());
    if (!SlowMotionCameraActive || DeathCameraPlayer().speed != kHeroDeathSpeed) break;
    EXPECT_EQ(SlowMotionLevel, kHeroDeathSlowMotion) << "frame " << frames;
    reach.Note();
  }
  EXPECT_NEAR(frames, expected, 0.03 * expected);
  for (size_t i = 0; i < reach.Reach().size(); ++i) EXPECT_GT(reach.Reach()[i], 0.7f) << "path point " << i + 1;
  if (!SlowMotionCameraActive) {
    EXPECT_EQ(MonitorTable[0].camera, kMainCameraIndex);
    ASSERT_TRUE(Step());
  }
  ASSERT_EQ(SlowMotionCameraActive, 1);
  EXPECT_EQ(DeathCameraPlayer().speed, kDeadHeroSpeed);
  EXPECT_EQ(DeathCameraPlayer().trajectory, DeathPathRow());
  EXPECT_EQ(SlowMotionLevel, 0);
  EXPECT_EQ(MonitorTable[0].camera, kSlowMotionCameraIndex);
  EXPECT_EQ(HeroControlEnabled, 0);
  // By now he lies on the floor, his fall played out and held.
  EXPECT_TRUE(hero.flags & kPersoFlagLying);
  EXPECT_TRUE(hero.flags & kPersoFlagAnimFrozen);
  ASSERT_NE(hero.bodyNodes[kBodyNodeEye], nullptr);
  EXPECT_GT(WorldPositionOf(hero.bodyNodes[kBodyNodeEye]).y, hero.position.y - 40.0f) << "his eyes are not down";

  // Once his body's time is out the game-over sound plays, once; his body
  // stays.
  bool played = false;
  for (int i = 0; i < int(10.0 / kDeathStep) && !played; ++i) {
    ASSERT_TRUE(Step());
    played = GameOverPlays() > 0;
  }
  EXPECT_TRUE(played);
  EXPECT_EQ(GameOverPlays(), 1);
  EXPECT_TRUE(IsPersoPresent(&hero));
  EXPECT_GE(hero.deadBodyTime, 9.9f);
  EXPECT_EQ(SlowMotionCameraActive, 1);
  EXPECT_EQ(MissingPathNotes(), 0);

  // Nothing more happens by itself: Escape opens the in-game menu (the
  // player came through the main menu, which this process never built).
  FirstMenuBuild = 0;
  LastKeyCode = KeyCodeTable[kEscapeKey];
  CurrentKeyNumber = kEscapeKey;
  GameKeyDown();
  Step();
  EXPECT_EQ(OpenMenuPanel(), "in-game");
}

// A level without the death path: the hero still falls, the slow motion
// and the camera end at once, and the missing row is said once, though the
// dead hero's camera is asked for again every frame.
TEST_F(DemoDeaths, WithoutTheDeathPathTheDeadHerosCameraSaysSoOnce) {
  Step();
  TrajectTable[DeathPathRow()].loaded = 0;
  DamageCharacter(HeroRow, HeroPerso->life);
  EXPECT_EQ(HeroPerso->stateCode, A_DEADING);
  for (int i = 0; i < 120; ++i) ASSERT_TRUE(Step());
  EXPECT_EQ(SlowMotionCameraActive, 0);
  EXPECT_EQ(SlowMotionLevel, 0);
  EXPECT_EQ(MonitorTable[0].camera, kMainCameraIndex);
  EXPECT_EQ(MissingPathNotes(), 1);
  TrajectTable[DeathPathRow()].loaded = 1;
}

// The sentry shot dead by the hero, and the death camera started on it as a
// character's death starts it.
TEST_F(DemoDeaths, TheSentrysDeathCameraFliesTheDeathPathForAsLongAsItLasts) {
  for (int i = 0; i < 260 && SentryRow() < 0; ++i) ASSERT_TRUE(Step());
  const int sentry = SentryRow();
  ASSERT_GE(sentry, 1) << "the sentry's script did not load it";
  Perso& s = PersoTable[sentry];
  s.lastAttackerRow = HeroRow;
  DamageCharacter(sentry, s.life);
  ASSERT_TRUE(s.flags & kPersoFlagDead);
  StartSlowMotionCamera(sentry, kDeathCameraTrajectory, 1.0f);
  SetSlowMotionLevel(kCharacterDeathSlowMotion);
  ExpectTheDeathPathFlownAround(sentry);
}

// The sentry shot dead by the hero's colt, in the game as it plays: the
// killing round, lodged in its head, throws it back in its heavy impact, and
// in the impact's first frames the draws start the death camera on it by
// themselves; the camera flies the death path and gives the view back, and
// the sentry's fall plays out to the floor.
TEST_F(DemoDeaths, TheSentryShotInTheHeadStartsTheDeathCameraByItself) {
  for (int i = 0; i < 260 && SentryRow() < 0; ++i) ASSERT_TRUE(Step());
  const int sentry = SentryRow();
  ASSERT_GE(sentry, 1) << "the sentry's script did not load it";
  Perso& s = PersoTable[sentry];
  Perso& hero = *HeroPerso;
  hero.flags |= kPersoFlagInvulnerable;  // its rounds would end the game first
  ASSERT_NE(s.animHandles[s.posture][A_IMPACT_HD], -1) << "the sentry has no heavy impact";

  // The hero draws his colt (weapon key 1) and loads a box of rounds.
  ASSERT_TRUE(Step({KeyCodeTable[2 + kColt]}));
  ASSERT_TRUE(StepUntil(1.0, [&] { return hero.currentWeapon == kColt; })) << "the colt was never drawn";
  ASSERT_TRUE(StepUntil(1.0, [&] { return hero.stateCode == A_STAT; }));
  AddToInventory(kColtAmmo, 24);
  ASSERT_TRUE(Step({Control(ConfigSettings.reload)}));
  ASSERT_TRUE(StepUntil(2.0, [&] { return hero.stateCode == A_STAT && GetLoadedRounds(kColt) > 0; }));

  // The sentry leaves its patrol (as a script's command to leave its path
  // would) and, once it stands, is put 150 units ahead of him in line with
  // his aim; he looks up 40 units, at its head (the aim pitch the mouse look
  // sets, the head already at it), and fires two rounds into it. They take
  // effect when their time in the body is out: the second destroys the head.
  ClearPersoTraject(sentry);
  ASSERT_TRUE(StepUntil(2.0, [&] { return s.stateCode == A_STAT; })) << "the sentry never stood: " << s.stateCode;
  for (int i = 0; i < 4; ++i) {
    const AimRecord& aim = HeroState.aimRecord;
    const float dx = aim.aimPoint.x - aim.eyePoint.x, dz = aim.aimPoint.z - aim.eyePoint.z;
    const float len = std::hypot(dx, dz);
    ASSERT_GT(len, 0.0f);
    PlacePerso(sentry, Vec3{aim.eyePoint.x + dx / len * 150.0f, hero.position.y, aim.eyePoint.z + dz / len * 150.0f});
    HeroAimPitch = hero.headPitch = -std::atan2(40.0f, 150.0f);
    ASSERT_TRUE(Step());
  }
  ASSERT_EQ(HeroState.aimRecord.hitKind, 2) << "the aim is not on the sentry: on " << HeroState.aimRecord.hitName;
  int impactFrames = -1;
  auto watchImpact = [&] {
    if (impactFrames < 0 && s.stateCode == A_IMPACT_HD) impactFrames = 0;
    return (s.flags & kPersoFlagDead) != 0;
  };
  for (int shot = 0; shot < 2; ++shot) {
    ASSERT_TRUE(Step({Control(ConfigSettings.fire)}));
    ASSERT_TRUE(StepUntil(1.0, [&] { return hero.stateCode == A_STAT; }));
  }
  ASSERT_TRUE(StepUntil(4.0, watchImpact)) << "the sentry never died: life " << s.life;
  EXPECT_EQ(s.lastAttackerRow, HeroRow);
  // The head shot throws it back in its heavy impact, not in a light one
  // nor straight into its fall.
  ASSERT_EQ(impactFrames, 0) << "no heavy impact: state " << s.stateCode;
  ASSERT_EQ(s.stateCode, A_IMPACT_HD);

  // From here, at the step of every frame where the impact may decide, the
  // stream gives the draws that start the death camera: the impact blends in
  // first, and its chance waits for its frame 1 and is decided by frame 6.
  DeathWatch.impactRow = sentry;
  DeathWatch.impactSeed = SeedStartingTheDeathCamera();
  EXPECT_EQ(SlowMotionCameraActive, 0);
  while (!SlowMotionCameraActive && s.stateCode == A_IMPACT_HD && s.actionOnceFlag != 1 && impactFrames < 60) {
    ASSERT_TRUE(Step());
    ++impactFrames;
  }
  DeathWatch.impactRow = -1;
  ASSERT_EQ(SlowMotionCameraActive, 1) << "the death camera did not start, impact at frame " << s.actionTime;
  EXPECT_EQ(s.stateCode, A_IMPACT_HD);
  EXPECT_GE(DeathWatch.seededAt, 1.0f) << "decided while the impact was still blending in";
  EXPECT_LE(DeathWatch.seededAt, 6.0f);
  ExpectTheDeathPathFlownAround(sentry);
  if (HasFatalFailure()) return;

  // Back in normal time, the impact plays out: the sentry lies on the floor.
  EXPECT_TRUE(StepUntil(2.0, [&] { return (s.flags & kPersoFlagLying) && (s.flags & kPersoFlagAnimFrozen); }))
      << "the heavy impact never came to rest: state " << s.stateCode << " at " << s.actionTime;
  EXPECT_EQ(s.stateCode, A_IMPACT_HD);
}

}  // namespace
