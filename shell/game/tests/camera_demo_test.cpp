// The cameras on the demo level, in one process on the fake platform: the
// game starts in a copy of the demo game directory, a new game loads level
// 25, and the game frame task runs frame by frame on a clock that moves
// 1/60 s a frame, with the hero's keys held as a player would. One line a
// frame of monitor 0's camera (index, position, orientation, field of view)
// is compared with the committed pose logs (tests/logs/camera_*.log).
#include "characters/hero_aim_recenter.h"
#include "characters/perso.h"
#include "characters/perso_placement.h"
#include "media/game/movie_task.h"
#include "platform/fake/fake_platform.h"
#include "shell/key_dispatch_state.h"
#include "shell/clock.h"
#include "shell/config_file.h"
#include "shell/frame_state.h"
#include "shell/game/frame_task.h"
#include "shell/game/game_flow.h"
#include "shell/game/game_keys.h"
#include "shell/game/game_startup.h"
#include "shell/input/input_dispatch.h"
#include "shell/key_tables.h"
#include "shell/scheduler.h"
#include "tools/testing/golden_files.h"
#include "view/camera_tables.h"
#include "view/monitors.h"
#include "view/slow_motion_camera.h"

#include "shell/game/tests/demo_game_fixture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr double kPoseTolerance = 1e-4;
// Key numbers of the default controls.
constexpr int kTurnLeftKey = 111;
constexpr int kF1Key = 59;
constexpr uint32_t kSlowMotionOption = 0x40;

Vec3 WorldPosition(Frame* f) {
  Vec3 p;
  GetWorldPosition(&p, f);
  return p;
}

class DemoCameras : public DemoGameTest {
 protected:
  void SetUp() override {
    StartDemoGame("KVX_GAME_DIR", "Datas/Gens.gtz");
    if (HasFatalFailure()) return;
    ASSERT_NE(HeroPerso->bodyNodes[kBodyNodeEye], nullptr) << "the demo hero has no eye node";
  }

  // One game frame 1/60 s after the last with exactly these keys held, and
  // its pose line.
  void Step(std::initializer_list<int> keys = {}) {
    std::memset(KeyStateTable, 0, sizeof KeyStateTable);
    for (int k : keys) KeyStateTable[KeyCodeTable[k] & 0xFF] = 0x80;
    platform::fake::AdvanceTime(kFrameSeconds);
    GameFrameTask(&FrameTask);
    ++frame_;
    const int camera = MonitorTable[0].camera;
    const CameraSlot& c = CameraTable[camera];
    Frame* f = &CameraTable[camera].view.viewFrame;
    Vec3 p = WorldPosition(f);
    Quaternion q;
    FrameGetOrientation(&q, f, WorldFrame());
    char line[200];
    std::snprintf(line, sizeof line, "%d %d %.3f %.3f %.3f %.5f %.5f %.5f %.5f %.3f", frame_, camera, p.x, p.y, p.z,
                  q.x, q.y, q.z, q.w, c.fieldOfView);
    poses_.push_back(line);
  }
  void Steps(int count, std::initializer_list<int> keys = {}) {
    for (int i = 0; i < count; ++i) Step(keys);
  }
  void PressKey(int keyNumber) {
    LastKeyCode = KeyCodeTable[keyNumber];
    CurrentKeyNumber = keyNumber;
    GameKeyDown();
  }
  std::string CheckPoses(const std::string& name) {
    return CheckGoldenNumbers("shell/game/tests/logs/" + name + ".log", poses_, kPoseTolerance);
  }

  int frame_ = 0;
  std::vector<std::string> poses_;
};

// The chase camera snaps from its level-start place (more than 1000 units
// away) to 200 above the hero, settles behind him, comes round in front of
// him when his back is against a wall and is lifted over his head there,
// and swings behind him again as he turns away from the wall.
TEST_F(DemoCameras, TheChaseCameraFollowsTheHero) {
  Step();
  EXPECT_EQ(MonitorTable[0].camera, kMainCameraIndex);
  const Vec3 hero = HeroPerso->position;
  Steps(39);
  // Settled behind (+z) and above the hero, looking ahead (-z).
  Vec3 at = WorldPosition(&CameraTable[kMainCameraIndex].view.viewFrame);
  EXPECT_GT(at.z, hero.z + 100.0f);
  EXPECT_LT(at.y, hero.y - 100.0f);

  // His back 60 units from the room's back wall (its face at z -2105).
  PlacePerso(0, Vec3{-1542.0f, 0.0f, -2165.0f});
  Steps(40);
  at = WorldPosition(&CameraTable[kMainCameraIndex].view.viewFrame);
  EXPECT_LT(at.z, -2105.0f);                        // still inside the room
  EXPECT_LT(at.y, WorldPosition(HeroPerso->bodyNodes[kBodyNodeEye]).y);  // over his head

  Steps(40, {kTurnLeftKey});
  EXPECT_EQ(CheckPoses("camera_chase"), "");
}

// F1 shows the eye camera (camera 0) along the hero's aim; the follow
// camera (5) drifts after him; the turret camera (3), with its zoom on,
// narrows its view until the hero fills 0.7 to 0.8 of its height.
TEST_F(DemoCameras, TheEyeFollowAndTurretCameras) {
  Step();
  PressKey(kF1Key);
  EXPECT_EQ(MonitorTable[0].camera, kEyeCameraIndex);
  Steps(39);
  const Vec3 eye = WorldPosition(HeroPerso->bodyNodes[kBodyNodeEye]);
  const Vec3 at = WorldPosition(&CameraTable[kEyeCameraIndex].view.viewFrame);
  EXPECT_NEAR(at.y, eye.y - 15.0f, 1.0f);

  SetMonitorCamera(0, kFollowCameraIndex);
  Steps(40);
  SetMonitorCamera(0, kTurretCameraIndex);
  CameraTable[kTurretCameraIndex].autoZoom = 1;
  CameraTable[kTurretCameraIndex].zoomSpeed = 100.0f;
  Steps(40);
  const float fov = CameraTable[kTurretCameraIndex].fieldOfView;
  EXPECT_LT(fov, 96.0f);
  EXPECT_GE(fov, 5.0f);
  EXPECT_EQ(CheckPoses("camera_eye_follow_turret"), "");
}

// With the slow-motion option on, the slow-motion camera flies the demo's
// camera path around the hero at twice its speed (stepped twice a frame),
// returns to the chase camera's place and ends: camera 1 back on monitor 0,
// normal speed, the hero the player's again.
TEST_F(DemoCameras, TheSlowMotionCameraFliesItsPathAndGivesTheViewBack) {
  GameOptionFlags |= kSlowMotionOption;
  Steps(10);
  StartSlowMotionCamera(HeroRow, kDeathCameraTrajectory, 2.0f);
  ASSERT_EQ(SlowMotionCameraActive, 1);
  EXPECT_EQ(MonitorTable[0].camera, kSlowMotionCameraIndex);
  EXPECT_EQ(SlowMotionLevel, 3);
  int ended = -1;
  for (int i = 0; i < 110; ++i) {
    Step();
    if (ended == -1 && !SlowMotionCameraActive) ended = frame_;
  }
  EXPECT_GT(ended, 60);
  EXPECT_LT(ended, 110);
  EXPECT_EQ(MonitorTable[0].camera, kMainCameraIndex);
  EXPECT_EQ(MainCameraIndex, kMainCameraIndex);
  EXPECT_EQ(SlowMotionLevel, 0);
  EXPECT_EQ(HeroControlEnabled, 1);
  EXPECT_EQ(SlowMotionCamera.playerSlot, -1);
  EXPECT_EQ(CheckPoses("camera_slow_motion"), "");
}

}  // namespace
