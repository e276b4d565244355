// The demo level render tests' fixture; see level_render_fixture.h.
#include "shell/game/tests/level_render_fixture.h"

#include "characters/perso_moves.h"
#include "hud/hud_services.h"
#include "image/image.h"
#include "image/tga.h"
#include "math/frame.h"
#include "math/quaternion.h"
#include "tools/testing/golden_files.h"
#include "view/camera_tables.h"
#include "view/projection/view_projection.h"
#include "view/view_services.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <fstream>
#include <iterator>
#include <vector>

namespace {
constexpr int kSettleFrames = 30;
// Pixels along the edges of faces that may fall either way between drivers.
constexpr int kEdgePixels = 64;
}  // namespace

// The pose goes both into the camera's slot and into the current view, so the two agree before a
// frame has run. `at` and `target` must differ, since their difference is the look direction.
void HoldMainCameraLooking(const Vec3& at, const Vec3& target) {
  CameraSlot& c = CameraTable[MainCameraIndex];
  c.mode = kCameraFixed;
  c.zoneCode[0] = '\0';
  const Quaternion look =
      QuatFromLookAt(Vec3{target.x - at.x, target.y - at.y, target.z - at.z}, Vec3{0.0f, -1.0f, 0.0f});
  // Before a current view exists the second entry is null and only the slot is posed.
  for (Frame* frame : {&c.view.viewFrame, CurrentViewProjection ? &CurrentViewProjection->viewFrame : nullptr}) {
    if (!frame) continue;
    FrameSetPosition(frame, WorldFrame(), at);
    FrameSetOrientation(frame, WorldFrame(), look);
  }
}

void LevelRender::SetUp() {
  const char* game = std::getenv("KVX_GAME_DIR");
  ASSERT_NE(game, nullptr);
  request_.gameDir = game;
  request_.frames = kSettleFrames;
  request_.prepare = [] { TurnPerso(0, kTurnTowardsTheRooms); };
  // The process id keeps test processes running side by side out of each other's pictures and lock
  // files.
  out_ = std::filesystem::temp_directory_path() / ("kvx_level_render_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(out_);
  setenv("KVX_FAKE_LOCK_DIR", out_.c_str(), 1);
}

void LevelRender::TearDown() {
  unsetenv("KVX_FAKE_LOCK_DIR");
  // With an error code, a failed removal is ignored instead of throwing out of the teardown.
  std::error_code ec;
  std::filesystem::remove_all(out_, ec);
}

void LevelRender::ExpectGolden(const std::string& name) {
  RenderPicture(name);
  // A fatal assertion in RenderPicture returns only from RenderPicture, so without this check an
  // empty picture would go on to the comparison.
  if (::testing::Test::HasFatalFailure()) return;
  const std::string problem = CheckGoldenPicture("shell/game/tests/goldens/" + name + ".tga",
                                                 GoldenPicture{uint32_t(request_.width), uint32_t(request_.height), picture_},
                                                 2, kEdgePixels);
  EXPECT_TRUE(problem.empty()) << problem;
}

void LevelRender::RenderPicture(const std::string& name) {
  // Emptied first, so a render that fails cannot leave the previous picture to be read as its own.
  picture_.clear();
  request_.output = (out_ / (name + ".tga")).string();
  // The level alone: the HUD's interfaces are switched off over it.
  const std::function<void()> prepare = request_.prepare;
  // The lambda holds its own copy of the test's hook; calling request_.prepare from inside it
  // would call itself without end.
  request_.prepare = [prepare] {
    if (prepare) prepare();
    EnableHudInterfaces(0);
  };
  std::string error;
  const bool rendered = RenderLevelFrames(request_, &error);
  // Put back before the assertion can return; otherwise a test that renders several times with one
  // request would wrap the hook once more each time.
  request_.prepare = prepare;
  ASSERT_TRUE(rendered) << error;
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
      // The alpha byte is dropped: 0xFF506070 is stored as 0x506070.
      picture.rgb.push_back(argb & 0xFFFFFFu);
    }
  image.ClearLockBits();
  image.Unlock();
  // PixelAt indexes by the request's width, so picture_ is filled only once both sizes match.
  ASSERT_EQ(picture.width, static_cast<uint32_t>(request_.width));
  ASSERT_EQ(picture.height, static_cast<uint32_t>(request_.height));
  picture_ = picture.rgb;
}
