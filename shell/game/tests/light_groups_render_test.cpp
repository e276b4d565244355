// The blinking alarm and the turning beacon as the game draws them, on the
// real OpenGL device headless at 320 x 240 (tests/goldens/groups_*.tga),
// seeded, 30 frames of 1/30 s: the corridor's alarm at the peak of its
// flash, against its dark half a flash earlier, and the last room's beacon
// a quarter turn from its start, against half a turn on.
#include "shell/game/tests/level_render_fixture.h"

#include "fx/action_point_effects.h"
#include "fx/gen_manager_list.h"
#include "fx/gyro_effects.h"
#include "math/frame.h"
#include "math/quaternion.h"
#include "platform/random.h"
#include "view/camera_tables.h"

#include <gtest/gtest.h>

namespace {

constexpr int kGroupsWidth = 320, kGroupsHeight = 240;
constexpr int kGroupsFrames = 30;
constexpr float kGroupsFrameSeconds = 1.0f / 30.0f;
constexpr uint32_t kGroupsSeed = 124;

// The main camera held at `at`, looking at `target`.
void HoldGroupsCamera(const Vec3& at, const Vec3& target) {
  CameraSlot& c = CameraTable[MainCameraIndex];
  c.mode = kCameraFixed;
  c.zoneCode[0] = '\0';
  FrameSetPosition(&c.view.viewFrame, WorldFrame(), at);
  FrameSetOrientation(&c.view.viewFrame, WorldFrame(),
                      QuatFromLookAt(Vec3{target.x - at.x, target.y - at.y, target.z - at.z}, Vec3{0, -1, 0}));
}

int GroupsRed(uint32_t rgb) { return static_cast<int>(rgb >> 16 & 0xFF); }
int GroupsGreen(uint32_t rgb) { return static_cast<int>(rgb >> 8 & 0xFF); }

class LightGroupsRender : public LevelRender {
 protected:
  void SetUp() override {
    LevelRender::SetUp();
    request_.width = kGroupsWidth;
    request_.height = kGroupsHeight;
    request_.frames = kGroupsFrames;
  }
  // The alarm started on its point; the camera in the corridor looking at
  // it.
  void PrepareAlarm() {
    request_.prepare = [] {
      platform::SRand(kGroupsSeed);
      HoldGroupsCamera(Vec3{-1290.0f, -70.0f, -2262.0f}, Vec3{-1200.0f, -120.0f, -2340.0f});
      StartActionPointFXOnObject("R2_MUR_01", "ALARM", "ALARM", 0.0f, 0.0f, 0.0f, "R2_ALARM", "");
    };
  }
  // The beacon started on its crate, `turns` of a turn from its start when
  // the last frame is drawn; the camera in the last room's west end.
  void PrepareBeacon(float turns) {
    request_.prepare = [turns] {
      platform::SRand(kGroupsSeed);
      HoldGroupsCamera(Vec3{-1040.0f, -120.0f, -2380.0f}, Vec3{-850.0f, -90.0f, -2105.0f});
      StartGyroFX("R3_CAI_01", "BEACON", "BEACON", "R3_BEACON", "R3_BEACON_AIM", "R3_BEACON_TOP");
      auto* beacon = GenManagerList ? dynamic_cast<GyroEmitter*>(GenManagerList->FindEmitter("BEACON")) : nullptr;
      if (beacon) beacon->time = turns * beacon->definition->period - kGroupsFrames * kGroupsFrameSeconds;
    };
  }
};

TEST_F(LightGroupsRender, TheAlarmAtThePeakOfItsFlash) {
  // Half a flash in (0.5 s of its 1 s blink) the lamp is dark.
  request_.frames = 15;
  PrepareAlarm();
  RenderPicture("groups_alarm_dark");
  const uint32_t dark = PixelAt(230, 150);
  request_.frames = kGroupsFrames;
  PrepareAlarm();
  ExpectGolden("groups_alarm_peak");
  const uint32_t peak = PixelAt(230, 150);
  EXPECT_GT(GroupsRed(peak), GroupsGreen(peak) + 25) << std::hex << peak;
  EXPECT_GT(GroupsRed(peak), GroupsRed(dark) + 25) << std::hex << peak << " " << dark;
}

TEST_F(LightGroupsRender, TheBeaconAQuarterTurnFromItsStart) {
  PrepareBeacon(0.25f);
  ExpectGolden("groups_beacon_quarter");
  // The east wall below the fan: away from the beam a quarter turn on, in
  // its light and cone half a turn later.
  const uint32_t away = PixelAt(290, 100);
  PrepareBeacon(0.75f);
  RenderPicture("groups_beacon_three_quarters");
  const uint32_t facing = PixelAt(290, 100);
  EXPECT_GT(GroupsRed(facing), GroupsRed(away) + 40) << std::hex << facing << " " << away;
  EXPECT_GT(GroupsGreen(facing), GroupsGreen(away) + 40) << std::hex << facing << " " << away;
}

}  // namespace
