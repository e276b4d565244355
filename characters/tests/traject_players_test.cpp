// The trajectory players on cameras: a path in the world played segment by
// segment and settled, a path relative to a character entered from where
// the camera stands and left back to it, speed, pauses, loops, focal values
// and the players' limits.
#include "characters/traject_players.h"

#include "characters/perso_frame_steps.h"
#include "math/tests/vec_expect.h"
#include "resources/level/tests/tot_fixtures.h"
#include "shell/debug_stream.h"
#include "shell/frame_state.h"
#include "view/camera_setup.h"
#include "view/camera_tables.h"
#include "view/slow_motion_camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr int kRow = 60;
constexpr int kCamera = 40;
// Smoothing rates so high that a smoothed placement lands on the point.
constexpr float kExactRate = 1e6f;

std::vector<std::string> PlayerNotes;
void CapturePlayerNote(const char* line) { PlayerNotes.emplace_back(line); }

class TrajectPlayers : public ::testing::Test {
 protected:
  void SetUp() override {
    for (TrajectoryPlayer& p : TrajectoryPlayers) p = TrajectoryPlayer();
    InitCamera(kCamera);
    LapTime = 0.1;
  }
  void TearDown() override {
    LogHook = nullptr;
    for (TrajectoryPlayer& p : TrajectoryPlayers) p = TrajectoryPlayer();
    RemoveCameraPath(kRow);
    RemoveCameraPath(kRow + 1);
    SlowMotionCamera = SlowMotionCameraState();
    LapTime = 0.0;
  }
  static Vec3 CameraAt() {
    Vec3 p;
    GetWorldPosition(&p, &CameraTable[kCamera].view.viewFrame);
    return p;
  }
  // Steps until the player stops; the number of steps.
  static int RunOut(int slot, int limit = 1000) {
    int steps = 0;
    while (TrajectoryPlayers[slot].active && steps < limit) {
      GereTraject(slot);
      ++steps;
    }
    return steps;
  }
};

TEST_F(TrajectPlayers, AWorldPathPlaysItsSegmentSettlesAndStops) {
  InstallCameraPath(kRow, {{0, {0, 0, 0}, 500}, {1000, {100, 0, 0}, 500}}, 1, kExactRate);
  const int slot = StartTraject(kRow, kTrajectModeWorld, 1, kTrajectKindCamera, kCamera, nullptr, 1.0f);
  ASSERT_EQ(slot, 0);
  ExpectVecNear(CameraAt(), Vec3{0, 0, 0}, 0.0f);  // placed at once
  // 2 atan(400 / 500) in degrees, both fields.
  EXPECT_NEAR(CameraTable[kCamera].fieldOfView, 2.0f * std::atan(0.8f) * 180.0f / 3.1415927f, 1e-3f);
  EXPECT_FLOAT_EQ(CameraTable[kCamera].targetFieldOfView, CameraTable[kCamera].fieldOfView);
  // Each step places at the time reached before it, then moves the time on.
  for (int step = 0; step < 5; ++step) GereTraject(slot);
  ExpectVecNear(CameraAt(), Vec3{40, 0, 0}, 1e-3f);
  // One 1 s segment, a 0.75 s settle, then the stop at the end.
  const int steps = 5 + RunOut(slot);
  EXPECT_EQ(steps, 18);  // 10 + 8 steps of 0.1 s (the settle's last ends the player)
  ExpectVecNear(CameraAt(), Vec3{100, 0, 0}, 1e-3f);
  ExpectVecNear(CameraTable[kCamera].position, Vec3{100, 0, 0}, 0.0f);
  ExpectVecNear(CameraTable[kCamera].currentPoint, Vec3{100, 0, 0}, 0.0f);
}

TEST_F(TrajectPlayers, SpeedScalesGameTimeAndAPauseHoldsIt) {
  InstallCameraPath(kRow, {{0, {0, 0, 0}, 500}, {1000, {100, 0, 0}, 500}}, 1, kExactRate);
  const int slot = StartTraject(kRow, kTrajectModeWorld, 1, kTrajectKindCamera, kCamera, nullptr, 2.0f);
  for (int step = 0; step < 3; ++step) GereTraject(slot);
  ExpectVecNear(CameraAt(), Vec3{40, 0, 0}, 1e-3f);
  // Paused, the smoothed camera does not move and the time stands.
  LapTime = 0.0;
  for (int step = 0; step < 3; ++step) GereTraject(slot);
  ExpectVecNear(CameraAt(), Vec3{40, 0, 0}, 1e-3f);
  EXPECT_NEAR(TrajectoryPlayers[slot].elapsed, 0.6f, 1e-5f);
}

// Relative to a reference placement: the camera goes from where it stands
// to the first point after the path's origin (0.75 s), flies on, returns to
// where it stood (0.5 s) and settles there (0.75 s).
TEST_F(TrajectPlayers, ARelativeCameraEntersFromAndReturnsToItsPlace) {
  InstallCameraPath(kRow, {{0, {10, 0, 10}, 500},
                           {0, {10, -100, 110}, 500},
                           {500, {110, -100, 10}, 250}},
                    1, kExactRate);
  FrameSetPosition(&CameraTable[kCamera].view.viewFrame, WorldFrame(), Vec3{0, -50, 500});
  Frame reference;
  FrameSetPosition(&reference, WorldFrame(), Vec3{1000, 0, 0});
  FrameSetOrientation(&reference, WorldFrame(), QuatFromAxisAngle(NegUnitY, 3.1415927f / 2.0f));
  const int slot = StartCameraOnTraject(kRow, 1, kTrajectKindCamera, kCamera, &reference, 1.0f);
  ASSERT_GE(slot, 0);
  const TrajectoryPlayer& p = TrajectoryPlayers[slot];
  EXPECT_EQ(p.mode, kTrajectModeRelative);
  ExpectVecNear(p.savedPosition, Vec3{0, -50, 500}, 1e-4f);
  // (0, -100, 100) from the origin, turned a quarter about -y.
  Vec3 turned;
  QuatRotateVec3(&turned, QuatFromAxisAngle(NegUnitY, 3.1415927f / 2.0f), Vec3{0, -100, 100});
  ExpectVecNear(p.endPosition, Vec3{1000 + turned.x, turned.y, turned.z}, 1e-3f);
  EXPECT_FLOAT_EQ(p.segmentDuration, 0.75f);
  int steps = 0;
  while (p.segmentDuration == 0.75f && p.currentPoint == 0 && steps < 100) {
    GereTraject(slot);
    ++steps;
  }
  EXPECT_EQ(steps, 8);
  EXPECT_EQ(p.currentPoint, 1);
  EXPECT_FLOAT_EQ(p.segmentDuration, 0.5f);
  ExpectVecNear(p.startPosition, Vec3{1000 + turned.x, turned.y, turned.z}, 1e-3f);  // goes on from there
  // The rest: the segment, the return, the settle.
  steps = RunOut(slot);
  EXPECT_NEAR(steps, 5 + 5 + 8, 1);
  ExpectVecNear(CameraAt(), Vec3{0, -50, 500}, 1e-3f);
  ExpectVecNear(CameraTable[kCamera].position, Vec3{0, -50, 500}, 1e-3f);
}

TEST_F(TrajectPlayers, ASegmentWithoutDurationEndsAtOnce) {
  InstallCameraPath(kRow, {{0, {0, 0, 0}, 500}, {0, {50, 0, 0}, 500}, {0, {50, 0, 80}, 500}}, 1, kExactRate);
  const int slot = StartTraject(kRow, kTrajectModeWorld, 1, kTrajectKindCamera, kCamera, nullptr, 1.0f);
  GereTraject(slot);
  ExpectVecNear(CameraAt(), Vec3{50, 0, 0}, 1e-4f);
  GereTraject(slot);
  ExpectVecNear(CameraAt(), Vec3{50, 0, 80}, 1e-4f);
}

// A focal value of 0 has no field of view: the camera keeps its own.
TEST_F(TrajectPlayers, WithoutAFocalValueTheFieldOfViewStays) {
  InstallCameraPath(kRow, {{0, {0, 0, 0}, 0}, {1000, {100, 0, 0}, 0}}, 1, kExactRate);
  CameraTable[kCamera].fieldOfView = 64.0f;
  const int slot = StartTraject(kRow, kTrajectModeWorld, 1, kTrajectKindCamera, kCamera, nullptr, 1.0f);
  GereTraject(slot);
  EXPECT_FLOAT_EQ(CameraTable[kCamera].fieldOfView, 64.0f);
}

TEST_F(TrajectPlayers, OnePlayerACameraAndEndlessLoops) {
  InstallCameraPath(kRow, {{0, {0, 0, 0}, 500}, {200, {100, 0, 0}, 500}}, 1, kExactRate);
  InstallCameraPath(kRow + 1, {{0, {0, 0, 0}, 500}, {200, {0, 100, 0}, 500}}, 1, kExactRate);
  const int first = StartTraject(kRow, kTrajectModeWorld, 0, kTrajectKindCamera, kCamera, nullptr, 1.0f);
  EXPECT_EQ(TrajectoryPlayers[first].loopsLeft, -1);
  for (int step = 0; step < 50; ++step) GereTraject(first);
  EXPECT_EQ(TrajectoryPlayers[first].active, 1);  // plays 0: endless
  // A second player on the camera stops the first (and takes its slot).
  const int second = StartTraject(kRow + 1, kTrajectModeWorld, 1, kTrajectKindCamera, kCamera, nullptr, 1.0f);
  int active = 0;
  for (const TrajectoryPlayer& p : TrajectoryPlayers) active += p.active;
  EXPECT_EQ(active, 1);
  EXPECT_EQ(TrajectoryPlayers[second].trajectory, kRow + 1);
  EXPECT_EQ(TrajectoryPlayers[second].loopsLeft, 0);
}

TEST_F(TrajectPlayers, WhatCannotBePlayedStartsNothing) {
  InstallCameraPath(kRow, {{0, {30, -20, 10}, 500}}, 1, kExactRate);
  EXPECT_EQ(StartTraject(kRow, kTrajectModeWorld, 1, kTrajectKindCharacter, 3, nullptr, 1.0f), -1);
  EXPECT_EQ(StartTraject(kRow, kTrajectModeWorld, 1, kTrajectKindCamera, 110, nullptr, 1.0f), -1);
  EXPECT_EQ(StartTraject(kRow + 1, kTrajectModeWorld, 1, kTrajectKindCamera, kCamera, nullptr, 1.0f), -1);
  EXPECT_EQ(StartTraject(-1, kTrajectModeWorld, 1, kTrajectKindCamera, kCamera, nullptr, 1.0f), -1);
  EXPECT_EQ(StartTraject(kTrajectRowCount, kTrajectModeWorld, 1, kTrajectKindCamera, kCamera, nullptr, 1.0f), -1);
  for (TrajectoryPlayer& p : TrajectoryPlayers) p.active = 1;
  EXPECT_EQ(FindFreeTrajectPlayer(), -1);
  EXPECT_EQ(StartTraject(kRow, kTrajectModeWorld, 1, kTrajectKindCamera, kCamera, nullptr, 1.0f), -1);
  for (TrajectoryPlayer& p : TrajectoryPlayers) p.active = 0;
  // A path of one point: the camera is placed on it, settles and stops.
  const int slot = StartTraject(kRow, kTrajectModeWorld, 1, kTrajectKindCamera, kCamera, nullptr, 1.0f);
  ASSERT_GE(slot, 0);
  ExpectVecNear(CameraAt(), Vec3{30, -20, 10}, 1e-4f);
  EXPECT_LT(RunOut(slot), 20);
  ExpectVecNear(CameraAt(), Vec3{30, -20, 10}, 1e-4f);
}

TEST_F(TrajectPlayers, TheFramesStepSkipsTheSlowMotionCamerasPlayer) {
  InstallCameraPath(kRow, {{0, {0, 0, 0}, 500}, {1000, {100, 0, 0}, 500}}, 1, kExactRate);
  const int a = StartTraject(kRow, kTrajectModeWorld, 1, kTrajectKindCamera, kCamera, nullptr, 1.0f);
  const int b = StartTraject(kRow, kTrajectModeWorld, 1, kTrajectKindCamera, kCamera + 1, nullptr, 1.0f);
  SlowMotionCamera.playerSlot = b;
  GereAllTraject();
  EXPECT_GT(TrajectoryPlayers[a].elapsed, 0.0f);
  EXPECT_EQ(TrajectoryPlayers[b].elapsed, 0.0f);
}

// A starter that retries every frame (the dead hero's camera) reports a
// missing row once; another row has its own line, and the next level load
// reports them again.
TEST_F(TrajectPlayers, AMissingTrajectoryIsReportedOncePerRowUntilTheNextLoad) {
  ReleaseAllTrajects();  // a level freshly loaded
  PlayerNotes.clear();
  LogHook = CapturePlayerNote;
  const auto start = [](int row) {
    return StartTraject(row, kTrajectModeWorld, 1, kTrajectKindCamera, kCamera, nullptr, 1.0f);
  };
  for (int frame = 0; frame < 20; ++frame) {
    EXPECT_EQ(start(kRow), -1);
    EXPECT_EQ(start(-1), -1);
  }
  const std::vector<std::string> once = {"StartTraject: no trajectory in row 60\n",
                                         "StartTraject: no trajectory in row -1\n"};
  EXPECT_EQ(PlayerNotes, once);
  ReleaseAllTrajects();  // what every level load does first
  EXPECT_EQ(start(kRow), -1);
  ASSERT_EQ(PlayerNotes.size(), 3u);
  EXPECT_EQ(PlayerNotes[2], once[0]);
}

}  // namespace
