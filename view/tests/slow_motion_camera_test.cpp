// The slow-motion camera: when it may start, what it takes over, the flight
// to the end of its path and what it gives back; a path that cannot be
// played ends it at once.
#include "view/slow_motion_camera.h"

#include "characters/hero_control.h"
#include "characters/perso.h"
#include "characters/traject_players.h"
#include "math/tests/vec_expect.h"
#include "resources/level/tests/tot_fixtures.h"
#include "resources/level/trajectories.h"
#include "shell/config_file.h"
#include "shell/frame_state.h"
#include "view/camera_modes.h"
#include "view/camera_setup.h"
#include "view/camera_tables.h"
#include "view/monitors.h"
#include "view/tests/camera_rig.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr int kPathRow = 40;
constexpr uint32_t kSlowMotionOption = 0x40;

class SlowMotion : public CameraRig {
 protected:
  void SetUp() override {
    CameraRig::SetUp();
    AddCharacter(0, Vec3{0, 0, 0});
    AddCharacter(5, Vec3{100, 0, -300});
    InitAllCameras();
    ResetMainMonitor();
    savedOffset_ = LevelTrajectOffset;
    LevelTrajectOffset = kPathRow - 2;
    // Relative to the watched character: out to its right, round in front.
    InstallCameraPath(kPathRow, {{0, {0, 0, 0}, 500},
                                 {0, {150, -150, 0}, 500},
                                 {400, {0, -150, -200}, 400},
                                 {800, {-150, -150, 0}, 500}});
  }
  void TearDown() override {
    for (TrajectoryPlayer& p : TrajectoryPlayers) p = TrajectoryPlayer();
    RemoveCameraPath(kPathRow);
    LevelTrajectOffset = savedOffset_;
    CameraRig::TearDown();
  }
  // One frame as the frame task steps the camera: before the frame time is
  // scaled, and once more by the main camera's update.
  static void Frame() {
    LapTime = 1.0 / 60.0;
    if (SlowMotionCameraActive) StepTrajectoryCamera();
    LapTime = 1.0 / 60.0 * 0.1;
    GereAllMonitors();
  }
  int savedOffset_ = 0;
};

TEST_F(SlowMotion, NothingStartsForALivingHeroWithoutTheOption) {
  StartSlowMotionCamera(5, 2, 1.0f);
  EXPECT_EQ(SlowMotionCameraActive, 0);
  EXPECT_EQ(SlowMotionCamera.playerSlot, -1);
  EXPECT_EQ(MonitorTable[0].camera, kMainCameraIndex);
  EXPECT_EQ(SlowMotionLevel, 0);
  for (const TrajectoryPlayer& p : TrajectoryPlayers) EXPECT_EQ(p.active, 0);
}

TEST_F(SlowMotion, ItFliesThePathAroundTheCharacterAndGivesTheViewBack) {
  GameOptionFlags = kSlowMotionOption;
  EnableHeroControl(0);
  TimedMessageTime = 0.4f;
  GamePaused = 0;
  StartSlowMotionCamera(5, 2, 1.0f);
  ASSERT_EQ(SlowMotionCameraActive, 1);
  ASSERT_GE(SlowMotionCamera.playerSlot, 0);
  EXPECT_EQ(SlowMotionCamera.row, 5);
  EXPECT_EQ(SlowMotionCamera.rememberedCamera, kMainCameraIndex);
  EXPECT_EQ(MonitorTable[0].camera, kSlowMotionCameraIndex);
  EXPECT_EQ(MainCameraIndex, kSlowMotionCameraIndex);
  EXPECT_EQ(CameraTable[kSlowMotionCameraIndex].mode, kCameraTrajectory);
  EXPECT_EQ(SlowMotionLevel, 3);
  const TrajectoryPlayer& player = TrajectoryPlayers[SlowMotionCamera.playerSlot];
  EXPECT_EQ(player.trajectory, kPathRow);
  EXPECT_EQ(player.target, kSlowMotionCameraIndex);
  // The entry ends at the path's first point after its origin, looking at
  // the watched character's torso.
  ExpectVecNear(player.endPosition, Vec3{250, -150, -300}, 1e-3f);
  Vec3 along;
  QuatRotateVec3(&along, player.endOrientation, Vec3{0, 0, 1});
  const Vec3 to{100.0f - 250.0f, kRigTorsoHeight + 150.0f, 0.0f};
  const float length = std::sqrt(Vec3LengthSq(to));
  ExpectVecNear(along, Vec3{to.x / length, to.y / length, to.z / length}, 1e-4f);

  // In front of the character half way (after the entry and the first
  // segment), then back where the chase camera stood.
  int frames = 0;
  float nearestFront = 1e9f;
  while (SlowMotionCameraActive && frames < 1000) {
    Frame();
    ++frames;
    const Vec3 at = CameraPosition(kSlowMotionCameraIndex);
    nearestFront = std::fmin(nearestFront, std::hypot(at.x - 100.0f, at.z + 500.0f));
  }
  // 0.75 + 0.4 + 0.4 + 0.5 + 0.75 s of path at 1.1 / 60 s a frame.
  EXPECT_NEAR(frames, 2.8 / (1.1 / 60.0), 3.0);
  EXPECT_LT(nearestFront, 60.0f);  // the path runs through it; the smoothing lags
  EXPECT_EQ(MonitorTable[0].camera, kMainCameraIndex);
  EXPECT_EQ(MainCameraIndex, kMainCameraIndex);
  EXPECT_EQ(SlowMotionLevel, 0);
  EXPECT_EQ(GamePaused, 0);
  EXPECT_FLOAT_EQ(TimedMessageTime, 0.0f);
  EXPECT_EQ(HeroControlEnabled, 1);
  EXPECT_EQ(SlowMotionCamera.playerSlot, -1);
  EXPECT_EQ(SlowMotionCamera.rememberedCamera, -1);
  for (const TrajectoryPlayer& p : TrajectoryPlayers) EXPECT_EQ(p.active, 0);
}

TEST_F(SlowMotion, ADeadHeroStartsItWithoutTheOption) {
  PersoTable[0].life = 1;
  StartSlowMotionCamera(0, 2, 1.0f);
  EXPECT_EQ(SlowMotionCameraActive, 1);
  // A second start ends the first: the camera remembered is still camera 1.
  StartSlowMotionCamera(5, 2, 1.0f);
  EXPECT_EQ(SlowMotionCameraActive, 1);
  EXPECT_EQ(SlowMotionCamera.row, 5);
  EXPECT_EQ(SlowMotionCamera.rememberedCamera, kMainCameraIndex);
  int active = 0;
  for (const TrajectoryPlayer& p : TrajectoryPlayers) active += p.active;
  EXPECT_EQ(active, 1);  // the new player took the camera from the old one
}

// Without a player the camera would never end and the game would stay in
// slow motion: it ends at once instead.
TEST_F(SlowMotion, APathThatCannotBePlayedEndsItAtOnce) {
  GameOptionFlags = kSlowMotionOption;
  for (int trajectory : {7, -100, 1000}) {
    SCOPED_TRACE(trajectory);
    StartSlowMotionCamera(5, trajectory, 1.0f);
    EXPECT_EQ(SlowMotionCameraActive, 0);
    EXPECT_EQ(MonitorTable[0].camera, kMainCameraIndex);
    EXPECT_EQ(SlowMotionLevel, 0);
  }
  StartSlowMotionCamera(64, 2, 1.0f);  // no such character
  EXPECT_EQ(SlowMotionCameraActive, 0);
}

TEST_F(SlowMotion, PausedItHoldsStill) {
  GameOptionFlags = kSlowMotionOption;
  StartSlowMotionCamera(5, 2, 1.0f);
  for (int i = 0; i < 5; ++i) Frame();
  const Vec3 at = CameraPosition(kSlowMotionCameraIndex);
  LapTime = 0.0;
  for (int i = 0; i < 5; ++i) StepTrajectoryCamera();
  ExpectVecNear(CameraPosition(kSlowMotionCameraIndex), at, 0.0f);
  EXPECT_EQ(SlowMotionCameraActive, 1);
}

}  // namespace
