// The sniper scope on the fake backend, from the demo's parameter file and driven by
// held keys, mouse motion and the wheel: the camera it takes, the clamped
// frame time, zoom and its limits, the reload and the recoil, the keys it
// lets through, and the control it replaces.
#include "math/frame.h"
#include "platform/fake/fake_platform.h"
#include "script/script_services.h"
#include "shell/config_file.h"
#include "shell/input/game_actions.h"
#include "shell/input/input_dispatch.h"
#include "shell/key_tables.h"
#include "tools/testing/golden_files.h"
#include "tools/testing/test_dir.h"
#include "view/camera_tables.h"
#include "weapons/sniper_control.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

namespace {

// Keyboard key numbers the test binds the scope's actions to.
enum : int { kKeyUp = 17, kKeyDown = 31, kKeyLeft = 30, kKeyRight = 32, kKeyZoomIn = 16, kKeyZoomOut = 18, kKeyFire = 57 };

// Drives a sniper scope frame by frame through the global key and mouse tables, then checks its
// angles, field of view, shots and the camera shown. SetUp supplies the parameter file, the key
// bindings and the slot that holds the scope. Scope() creates one, and Frame() feeds it input
// before updating it. Creating another scope deletes the current one, so a reference from an
// earlier Scope() call is dead after the next.
class SniperControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::fake::Use();
    dir_ = std::make_unique<TempGameDir>();
    // The demo's scope: the file the demo data set ships.
    std::ifstream demo(SourcePath("demo/tables/gens/WEAPON/Sniper.Gen"), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(demo)), std::istreambuf_iterator<char>());
    // A file that fails to open also reads as empty text. The fatal assertion then ends SetUp and
    // the test body is skipped, though TearDown still runs.
    ASSERT_FALSE(text.empty());
    dir_->Write("DATAS/GENs/WEAPON/Sniper.Gen", std::string_view(text));
    InitKeyTables();
    SelectKeyCodes(1);
    ResetInputState();
    SetDefaultConfig();
    ConfigSettings.forwardMove = kControlKeyboard | kKeyUp;
    ConfigSettings.backwardMove = kControlKeyboard | kKeyDown;
    ConfigSettings.leftTurn = kControlKeyboard | kKeyLeft;
    ConfigSettings.rightTurn = kControlKeyboard | kKeyRight;
    ConfigSettings.headUp = kControlKeyboard | kKeyZoomIn;
    ConfigSettings.headDown = kControlKeyboard | kKeyZoomOut;
    ConfigSettings.fire = kControlKeyboard | kKeyFire;
    GameOptionFlags = 0;
    SniperControlSlot = &slot_;
    // A camera other than the scope's own, so the tests can tell whether deleting the scope brings
    // the old one back.
    MonitorTable[0].camera = 1;
  }
  void TearDown() override {
    // The scope goes first, while SniperControlSlot still points at slot_; the slot is a member
    // and dies with the fixture.
    DeleteSniperControl();
    SniperControlSlot = nullptr;
    ResetInputState();
    std::memset(KeyStateTable, 0, sizeof(KeyStateTable));
    dir_.reset();
  }
  // One frame: exactly these keys held, the mouse moved, then the update.
  static void Frame(SniperControl& scope, std::initializer_list<int> keys, float dt, int dx = 0, int dy = 0,
                    int wheel = 0) {
    std::memset(KeyStateTable, 0, sizeof(KeyStateTable));
    // Bindings hold key numbers but the state table is indexed by key code, hence the lookup; the
    // mask keeps the index within 0 to 255.
    for (int k : keys) KeyStateTable[KeyCodeTable[k] & 0xFF] = 0x80;
    MouseDeltaX = dx;
    MouseDeltaY = dy;
    MouseWheelDelta = wheel;
    EXPECT_EQ(scope.HandleInput(), 0);  // the hero's own controls stay idle
    scope.Update(dt);
  }
  static SniperControl& Scope() {
    SniperControl* s = CreateSniperControl("Sniper", Vec3{0, -100, 0}, Vec3{0, -100, 1000});
    EXPECT_NE(s, nullptr);
    return *s;
  }

  SniperControlSlotRecord slot_;
  std::unique_ptr<TempGameDir> dir_;
};

TEST_F(SniperControlTest, TheScopeTakesCamera17FromItsFileAndGivesTheCameraBack) {
  SniperControl& scope = Scope();
  EXPECT_EQ(MonitorTable[0].camera, kSniperCameraIndex);
  EXPECT_EQ(CameraTable[kSniperCameraIndex].active, 1);
  EXPECT_FLOAT_EQ(scope.Fov(), 40.0f);
  // The file's limit is in degrees and the parameter in radians: 30 degrees is about 0.5236.
  EXPECT_NEAR(scope.Parameters().maxYaw, 30.0f * 3.14159265f / 180.0f, 1e-6f);
  EXPECT_FLOAT_EQ(scope.Parameters().reloadTime, 1.5f);
  Vec3 at;
  GetWorldPosition(&at, &CameraTable[kSniperCameraIndex].view.viewFrame);
  EXPECT_FLOAT_EQ(at.y, -100.0f);
  DeleteSniperControl();
  EXPECT_EQ(MonitorTable[0].camera, 1);
}

TEST_F(SniperControlTest, ANewScopeDeletesTheOldOneAndKeepsTheCameraToRestore) {
  Scope();
  // The second scope is created while the monitor already shows the sniper camera. It must still
  // restore camera 1, not the camera it found there.
  Scope();  // the first is deleted (and the leak check sees it freed)
  EXPECT_EQ(MonitorTable[0].camera, kSniperCameraIndex);
  DeleteSniperControl();
  EXPECT_EQ(MonitorTable[0].camera, 1);
}

TEST_F(SniperControlTest, EscapeAndTheGameKeysPassThroughEveryOtherKeyIsTheScopes) {
  SniperControl& scope = Scope();
  for (int key : {0x01, 0x19, 0x20, 0x25, 0x31, 0x3D, 0x3F, 0x54}) EXPECT_EQ(scope.OnKey(key), 1) << key;
  // 0 means the scope keeps the key. 0x39 is 57, the number SetUp binds to fire.
  for (int key : {0x39, 0x1C, 0x02, 0x3B}) EXPECT_EQ(scope.OnKey(key), 0) << key;
}

TEST_F(SniperControlTest, AHalfSecondFrameCountsAs015ForSwayAndInertia) {
  SniperControl& slow = Scope();
  Frame(slow, {kKeyRight}, 0.5f);
  // Yaw and orientation are copied out now, because the next Scope() call deletes this scope and
  // reuses the same camera entry.
  const float yawSlow = slow.Yaw();
  Quaternion qSlow;
  FrameGetOrientation(&qSlow, &CameraTable[kSniperCameraIndex].view.viewFrame, WorldFrame());
  SniperControl& fast = Scope();
  Frame(fast, {kKeyRight}, 0.15f);
  Quaternion qFast;
  FrameGetOrientation(&qFast, &CameraTable[kSniperCameraIndex].view.viewFrame, WorldFrame());
  EXPECT_GT(yawSlow, 0.0f);
  // Exact equality is intended: once 0.5 is cut to 0.15, both scopes start alike and do the same
  // arithmetic.
  EXPECT_EQ(yawSlow, fast.Yaw());
  EXPECT_EQ(qSlow.x, qFast.x);
  EXPECT_EQ(qSlow.w, qFast.w);
}

TEST_F(SniperControlTest, KeysAndMouseSwingTheScopeWithinItsLimits) {
  SniperControl& scope = Scope();
  // Three seconds of holding, long enough to run into both limits, so the result does not depend
  // on the swing speed.
  for (int i = 0; i < 60; ++i) Frame(scope, {kKeyRight, kKeyUp}, 0.05f);
  EXPECT_FLOAT_EQ(scope.Yaw(), scope.Parameters().maxYaw);
  EXPECT_FLOAT_EQ(scope.Pitch(), scope.Parameters().maxPitch);
  for (int i = 0; i < 60; ++i) Frame(scope, {}, 0.05f, -40, 40);
  EXPECT_FLOAT_EQ(scope.Yaw(), scope.Parameters().minYaw);
  EXPECT_FLOAT_EQ(scope.Pitch(), scope.Parameters().minPitch);
  // Only the vertical motion is repeated: dy of 40, which has just driven the pitch to its
  // minimum, must now take it to the maximum.
  GameOptionFlags = 0x20;  // inverted mouse: the same motion climbs back
  for (int i = 0; i < 60; ++i) Frame(scope, {}, 0.05f, 0, 40);
  EXPECT_FLOAT_EQ(scope.Pitch(), scope.Parameters().maxPitch);
}

TEST_F(SniperControlTest, HeadUpAndTheWheelZoomInTheFactorFollowsAndLimitsHold) {
  SniperControl& scope = Scope();
  Frame(scope, {}, 0.05f);
  EXPECT_FLOAT_EQ(scope.ZoomFactor(), 1.0f);
  for (int i = 0; i < 100; ++i) Frame(scope, {kKeyZoomIn}, 0.05f);
  EXPECT_FLOAT_EQ(scope.Fov(), 10.0f);
  // At the narrow limit the factor is 10 / 40 = 0.25, against 1 at the widest view.
  EXPECT_FLOAT_EQ(scope.ZoomFactor(), 0.25f);
  for (int i = 0; i < 10; ++i) Frame(scope, {}, 0.05f, 0, 0, 1);  // the wheel widens the view again
  EXPECT_GT(scope.Fov(), 10.0f);
  for (int i = 0; i < 100; ++i) Frame(scope, {kKeyZoomOut}, 0.05f);
  EXPECT_FLOAT_EQ(scope.Fov(), 40.0f);
  EXPECT_NEAR(CameraTable[kSniperCameraIndex].fieldOfView, scope.Fov(), 1e-6f);
}

TEST_F(SniperControlTest, HoldingFireShootsOnceEveryReloadAndEachShotWidensTheViewBriefly) {
  SniperControl& scope = Scope();
  // With a reload of 1.5 s, twelve frames of 0.125 s, shots on frames 1, 13 and 25 make three; a
  // fourth would fall on frame 37, just past the end. 0.125 is exact in binary, so the summed time
  // does not drift.
  for (int i = 0; i < 36; ++i) Frame(scope, {kKeyFire}, 0.125f);  // 4.5 s
  EXPECT_EQ(scope.ShotsFired(), 3);

  SniperControl& fresh = Scope();
  const float fov = fresh.Fov();
  Frame(fresh, {kKeyFire}, 0.025f);
  EXPECT_EQ(fresh.ShotsFired(), 1);
  // The kick is 2.5 and fades over 0.1 s, so one frame of 0.025 s leaves three quarters: 40 +
  // 1.875 = 41.875. That lies above the zoom limit of 40, so the limit must not clip the recoil.
  // Two more frames leave a quarter, 40.625, and the fourth ends it.
  EXPECT_NEAR(fresh.Fov(), fov + 2.5f * 0.75f, 1e-4f);
  Frame(fresh, {}, 0.025f);
  Frame(fresh, {}, 0.025f);
  EXPECT_NEAR(fresh.Fov(), fov + 2.5f * 0.25f, 1e-4f);
  Frame(fresh, {}, 0.025f);
  EXPECT_FLOAT_EQ(fresh.Fov(), fov);
}

TEST_F(SniperControlTest, EqualOrAbsentFieldOfViewLimitsAimAtFullSpeed) {
  // No parameter file exists under this name, yet a scope must still come back, with its built-in
  // values.
  SniperControl* scope = CreateSniperControl("NoSuchScope", Vec3{0, 0, 0}, Vec3{0, 0, 10});
  ASSERT_NE(scope, nullptr);
  EXPECT_EQ(scope->Parameters().minFov, scope->Parameters().maxFov);
  Frame(*scope, {kKeyZoomIn}, 0.05f);
  // With equal limits there is no zoom range to measure against; the factor must be 1, and the
  // zoom key cannot move the view off 0.5.
  EXPECT_EQ(scope->ZoomFactor(), 1.0f);
  EXPECT_EQ(scope->Fov(), 0.5f);
}

}  // namespace
