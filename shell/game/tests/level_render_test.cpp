// The demo level as the game draws it: a new game at level 25, the hero
// turned to face down its three rooms, runs 30 frames at 1/30 s on the real
// OpenGL device headless, and monitor 0's picture (the chase camera behind
// the hero) is compared with the committed
// pictures (tests/goldens/level25_*.tga) in each lighting mode and with a
// fog camera. On the fake device, closing the portal between the second and
// third rooms takes the third room out of the walk and out of the drawing.
#include "shell/game/level_render.h"

#include "image/image.h"
#include "image/tga.h"
#include "characters/perso_moves.h"
#include "resources/level/level_tables.h"
#include "tools/testing/golden_files.h"
#include "view/camera_tables.h"
#include "view/scene_drawing.h"
#include "view/visible_zones.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kSettleFrames = 30;
// The hero turned to face down the three rooms, his chase camera behind him.
constexpr float kTurnTowardsTheRooms = -1.5707964f;
// Pixels along the edges of faces that may fall either way between drivers.
constexpr int kEdgePixels = 64;

class LevelRender : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* game = std::getenv("KVX_GAME_DIR");
    ASSERT_NE(game, nullptr);
    request_.gameDir = game;
    request_.frames = kSettleFrames;
    request_.prepare = [] { TurnPerso(0, kTurnTowardsTheRooms); };
    out_ = fs::temp_directory_path() / ("kvx_level_render_test_" + std::to_string(::getpid()));
    fs::create_directories(out_);
    setenv("KVX_FAKE_LOCK_DIR", out_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("KVX_FAKE_LOCK_DIR");
    std::error_code ec;
    fs::remove_all(out_, ec);
  }

  // Renders the request and compares its picture with the golden `name`.
  void ExpectGolden(const std::string& name) {
    request_.output = (out_ / (name + ".tga")).string();
    std::string error;
    ASSERT_TRUE(RenderLevelFrames(request_, &error)) << error;
    std::ifstream in(request_.output, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    TgaPicture tga;
    std::string reason;
    ASSERT_TRUE(ReadTgaPicture(bytes, request_.output, tga, &reason)) << reason;
    MipImage& image = tga.picture;
    GoldenPicture picture;
    picture.width = image.width;
    picture.height = image.height;
    image.flags |= kImageLockRead;
    image.Lock(0);
    for (uint32_t y = 0; y < image.height; ++y)
      for (uint32_t x = 0; x < image.width; ++x) {
        uint32_t argb;
        std::memcpy(&argb, image.PixelAddress(static_cast<int32_t>(x), static_cast<int32_t>(y)), 4);
        picture.rgb.push_back(argb & 0xFFFFFFu);
      }
    image.ClearLockBits();
    image.Unlock();
    ASSERT_EQ(picture.width, 640u);
    ASSERT_EQ(picture.height, 480u);
    const std::string problem =
        CheckGoldenPicture("shell/game/tests/goldens/" + name + ".tga", picture, 2, kEdgePixels);
    EXPECT_TRUE(problem.empty()) << problem;
  }

  LevelRenderRequest request_;
  fs::path out_;
};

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

TEST_F(LevelRender, AClosedPortalTakesTheRoomBehindItOutOfTheDrawing) {
  // On the fake device.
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
    std::ifstream in(request_.callLog);
    std::string line;
    while (std::getline(in, line)) lines[closed] += line.rfind("DrawPrimitive", 0) == 0;
  }
  EXPECT_NE(zones[0].find("R3"), std::string::npos) << zones[0];
  EXPECT_EQ(zones[1].find("R3"), std::string::npos) << zones[1];
  EXPECT_GT(lines[0], 0u);
}

}  // namespace
