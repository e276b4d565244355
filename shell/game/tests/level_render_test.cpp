// The demo level as the game draws it: a new game at level 25, the hero
// turned to face down its three rooms, runs 30 frames at 1/30 s on the real
// OpenGL device headless, and monitor 0's picture (the chase camera behind
// the hero) is compared with the committed
// pictures (tests/goldens/level25_*.tga) in each lighting mode, with a
// fog camera and from a fixed camera before the third room's mirror. On the
// fake device, closing the portal between the second and
// third rooms takes the third room out of the walk and out of the drawing.
#include "shell/game/tests/level_render_fixture.h"

#include "characters/perso_moves.h"
#include "math/quaternion.h"
#include "resources/level/level_tables.h"
#include "shell/frame_state.h"
#include "view/camera_tables.h"
#include "view/debug_overlays.h"
#include "view/visible_zones.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

TEST_F(LevelRender, TheDemoLevelInTheThreeLightingModes) {
  struct Case {
    LevelRenderLighting lighting;
    const char* name;
  };
  const Case cases[] = {{LevelRenderLighting::kHigh, "level25_high"},
                        {LevelRenderLighting::kLow, "level25_low"},
                        {LevelRenderLighting::kNone, "level25_none"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    request_.lighting = c.lighting;
    ExpectGolden(c.name);
  }
}

TEST_F(LevelRender, TheDemoLevelThroughAFogCamera) {
  request_.prepare = [] {
    TurnPerso(0, kTurnTowardsTheRooms);
    CameraSlot& c = CameraTable[1];
    c.fogOn = 1;
    c.fogStart = 60.0f;
    c.fogEnd = 700.0f;
    c.fogColour = 0xFF506070u;
  };
  ExpectGolden("level25_fog");
}

// The developer's trajectory overlay and the timed message line over the
// level, in the game's own screenshot.
TEST_F(LevelRender, TheTrajectoryOverlayAndTheTimedMessageOverTheLevel) {
  request_.prepare = [] {
    TurnPerso(0, kTurnTowardsTheRooms);
    DebugViewFlags = kDebugTrajectories;
    TimedMessageText = "Slow motion 2";
    TimedMessageTime = 100.0f;
  };
  ExpectGolden("level25_overlays");
  DebugViewFlags = 0;
  TimedMessageText.clear();
  TimedMessageTime = 0.0f;
}

TEST_F(LevelRender, TheDemoMirrorFromInsideTheThirdRoom) {
  // A fixed camera in the third room looking obliquely into the mirror on
  // its far wall: the L-shaped marker between them shows directly and once
  // in the mirror, mirrored, with the room and its lamp behind it; the wall
  // the mirror hangs on stays out of the reflection.
  request_.prepare = [] {
    CameraSlot& c = CameraTable[1];
    c.mode = kCameraFixed;
    const Vec3 eye{-1050.0f, -90.0f, -2300.0f};
    const Vec3 mirror{-707.0f, -80.0f, -2400.0f};
    FrameSetPosition(&c.view.viewFrame, WorldFrame(), eye);
    const Vec3 look{mirror.x - eye.x, mirror.y - eye.y, mirror.z - eye.z};
    FrameSetOrientation(&c.view.viewFrame, WorldFrame(), QuatFromLookAt(look, NegUnitY));
  };
  ExpectGolden("level25_mirror");
}

TEST_F(LevelRender, AClosedPortalTakesTheRoomBehindItOutOfTheDrawing) {
  // On the fake device, whose call log holds every draw call's vertices.
  request_.callLog = (out_ / "calls.log").string();
  std::string zones[2];
  size_t lines[2] = {0, 0};
  for (int closed = 0; closed < 2; ++closed) {
    request_.prepare = [closed] {
      TurnPerso(0, kTurnTowardsTheRooms);
      // The door in that doorway keeps the portal closed until it opens.
      for (auto& [name, portal] : PortalObjectMap)
        if (name.find("R2_ENC_R3") != std::string::npos) portal.linked = closed ? 0 : 1;
    };
    std::string error;
    ASSERT_TRUE(RenderLevelFrames(request_, &error)) << error;
    zones[closed] = VisibleZoneCodes;
    // Each draw call is followed by its vertices, one line each.
    std::ifstream in(request_.callLog);
    std::string line;
    unsigned expected = 0, count = 0;
    while (std::getline(in, line)) {
      if (std::sscanf(line.c_str(), "DrawPrimitive TRIANGLELIST 0x2C4 %u 0x18", &count) == 1) {
        ++lines[closed];
        EXPECT_EQ(expected, 0u) << "a draw call short of its vertices";
        expected = count;
        continue;
      }
      if (line.rfind("Vertex ", 0) != 0) continue;
      float x, y, z, rhw, u0, v0, u1, v1;
      unsigned diffuse, specular;
      ASSERT_EQ(std::sscanf(line.c_str(), "Vertex %f %f %f %f 0x%8X 0x%8X %f %f %f %f", &x, &y, &z, &rhw, &diffuse,
                            &specular, &u0, &v0, &u1, &v1),
                10)
          << line;
      ASSERT_GT(expected, 0u) << "a vertex line after its draw call's last: " << line;
      --expected;
      EXPECT_GE(z, 0.0f) << line;
      EXPECT_LE(z, 1.0f) << line;
      EXPECT_GT(rhw, 0.0f) << line;
    }
    EXPECT_EQ(expected, 0u);
  }
  EXPECT_NE(zones[0].find("R3"), std::string::npos) << zones[0];
  EXPECT_EQ(zones[1].find("R3"), std::string::npos) << zones[1];
  EXPECT_GT(lines[0], 0u);
}

}  // namespace
