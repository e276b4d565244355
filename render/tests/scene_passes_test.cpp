// Scene passes on the fake device: registration, the order passes are
// rendered in, the view limited to the target and the screen while the
// screen size is the pass's, the clear and the copy of the top-left of the
// back buffer into the target, and the pass's calls in their order.
#include "render/scene_passes.h"

#include "render/tests/material_states_fixture.h"
#include "shell/directx/directdraw_window.h"
#include "shell/screen_size.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// What happened, in order, over the passes and the scene hooks.
std::vector<std::string> passLog;
// Filled in by the drawScene and enter hooks while a pass is running. The test needs these copies
// because ScreenWidth and ScreenHeight are back at their old values once RenderAll returns.
int sceneWidthSeen = 0, sceneHeightSeen = 0;
ScreenRect sceneRectSeen;
ViewProjection* sceneViewSeen = nullptr;

// A pass with fixed answers that logs each call made to it under its own name, so one shared log
// shows how the calls of several passes interleave with the scene hooks.
class LoggingPass : public ScenePass {
 public:
  LoggingPass(std::string name, Texture* target, bool wants) : name_(std::move(name)), target_(target), wants_(wants) {}
  int32_t WantsRender(int32_t frame) override {
    passLog.push_back(name_ + " WantsRender " + std::to_string(frame));
    return wants_ ? 1 : 0;
  }
  // The comma operator logs first and then yields the value to return; the overrides below do the
  // same.
  Texture* GetTarget() override { return Note("GetTarget"), target_; }
  const ViewProjection& GetCameraTemplate() override { return Note("GetCameraTemplate"), cameraTemplate; }
  const uint32_t* GetClearColor() override { return Note("GetClearColor"), &clearColour; }
  void BeginDraw() override { Note("BeginDraw"); }
  void EndDraw() override { Note("EndDraw"); }
  // The 0 returned here is what appears as "drawScene flush 0" in the expected log.
  int32_t FlushesDeferred() override { return Note("FlushesDeferred"), 0; }

  ViewProjection cameraTemplate;
  uint32_t clearColour = 0xFF102030u;

 private:
  void Note(const char* what) { passLog.push_back(name_ + " " + what); }
  std::string name_;
  Texture* target_;
  bool wants_;
};

class ScenePasses : public MaterialStatesTest {
 protected:
  // The hooks and the screen size are globals, so they are set afresh for each test. The lambdas
  // capture nothing and reach the tests only through the namespace variables above.
  void SetUp() override {
    MaterialStatesTest::SetUp();
    SelectDevice(2);
    savedWidth_ = ScreenWidth;
    savedHeight_ = ScreenHeight;
    ScreenWidth = 640;
    ScreenHeight = 480;
    passLog.clear();
    ScenePassScene.enter = [](ViewProjection& view) {
      sceneViewSeen = &view;
      passLog.push_back("enter");
    };
    ScenePassScene.drawScene = [](const ScreenRect& rect, int32_t flush) {
      sceneRectSeen = rect;
      sceneWidthSeen = ScreenWidth;
      sceneHeightSeen = ScreenHeight;
      passLog.push_back("drawScene flush " + std::to_string(flush));
    };
    ScenePassScene.leave = [] { passLog.push_back("leave"); };
  }
  // Undoes SetUp in reverse: the hooks go back to their defaults, and the back buffer image lets
  // go of the rig's surface before the base fixture is torn down.
  void TearDown() override {
    ScenePassScene = ScenePassSceneHooks{};
    Zentrik::BackBufferImage.Uninitialize();
    ScreenWidth = savedWidth_;
    ScreenHeight = savedHeight_;
    MaterialStatesTest::TearDown();
  }
  // The entry is handed over to the list, while the pass remains a local of the test and must be
  // alive for every RenderAll that can reach it.
  void Register(LoggingPass& pass, const char* name) { list.Add(new ScenePassEntry{name, &pass, nullptr}); }

  ScenePassList list;

 private:
  int savedWidth_ = 0, savedHeight_ = 0;
};

TEST_F(ScenePasses, NoEntryRendersNothing) {
  list.RenderAll(7);
  EXPECT_TRUE(passLog.empty());
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(list.current, nullptr);
}

TEST_F(ScenePasses, PassesThatWantTheFrameRenderNewestFirstWithTheirCallsInOrder) {
  Texture* small = AddTexture(64, kFormatR5G6B5);
  LoggingPass older("older", small, true), idle("idle", small, false), newer("newer", small, true);
  Register(older, "Predator");
  Register(idle, "Predator");
  Register(newer, "Predator");
  EXPECT_EQ(list.count, 3);
  list.RenderAll(12);
  // Each pass is asked WantsRender right before its own turn, not all of them up front: idle's
  // single line falls between newer's "leave" and older's question.
  const std::vector<std::string> expected = {
      "newer WantsRender 12", "newer GetClearColor", "newer GetCameraTemplate", "newer GetTarget", "enter",
      "newer BeginDraw",      "newer FlushesDeferred", "drawScene flush 0", "newer EndDraw", "leave",
      "idle WantsRender 12",
      "older WantsRender 12", "older GetClearColor", "older GetCameraTemplate", "older GetTarget", "enter",
      "older BeginDraw",      "older FlushesDeferred", "drawScene flush 0", "older EndDraw", "leave"};
  EXPECT_EQ(passLog, expected);
  EXPECT_EQ(list.current, nullptr);

  // Removing: the first entry of the pass goes; an unknown pass is ignored.
  list.Remove(&idle);
  LoggingPass stranger("stranger", small, true);
  list.Remove(&stranger);
  EXPECT_EQ(list.count, 2);
  // With the middle entry gone, the head must link straight to the oldest one.
  EXPECT_EQ(list.head->pass, &newer);
  EXPECT_EQ(list.head->next->pass, &older);
  list.FreeEntries();
  EXPECT_EQ(list.count, 0);
  EXPECT_EQ(list.head, nullptr);
}

TEST_F(ScenePasses, APassDrawsAtItsTargetSizeAndClearsThatArea) {
  Texture* target = AddTexture(128, kFormatR5G6B5);
  LoggingPass pass("glare", target, true);
  pass.cameraTemplate.SetNear(3.0f);
  Register(pass, "Predator");
  // Drops the calls made during set-up, so that a Clear2 found below comes from RenderAll.
  platform::fake::ClearDisplayCalls();
  list.RenderAll(1);
  EXPECT_EQ(sceneWidthSeen, 128);
  EXPECT_EQ(sceneHeightSeen, 128);
  EXPECT_EQ(ScreenWidth, 640);
  EXPECT_EQ(ScreenHeight, 480);
  EXPECT_EQ(sceneViewSeen, &list.view);
  EXPECT_EQ(sceneRectSeen.top, 0);
  EXPECT_EQ(sceneRectSeen.left, 0);
  // The rectangle's edges are inclusive: 128 pixels run from 0 to 127, while the centre is 128 / 2
  // = 64.
  EXPECT_EQ(sceneRectSeen.bottom, 127);
  EXPECT_EQ(sceneRectSeen.right, 127);
  EXPECT_EQ(list.view.centreX, 64.0f);
  EXPECT_EQ(list.view.centreY, 64.0f);
  EXPECT_EQ(list.view.nearDistance, 3.0f);  // the template's
  bool cleared = false;
  // Matches only the start of the call, with the hex colour in either letter case; the colour is
  // the pass's clearColour.
  for (const std::string& call : Calls())
    if (call.rfind("Clear2 1 0x3 0xff102030", 0) == 0 || call.rfind("Clear2 1 0x3 0xFF102030", 0) == 0) cleared = true;
  EXPECT_TRUE(cleared) << ::testing::PrintToString(Calls());
}

// Each axis is limited separately: min(1024, 640) = 640 and min(1024, 480) = 480, giving the
// inclusive edges 639 and 479.
TEST_F(ScenePasses, ATargetLargerThanTheScreenIsRenderedAtTheScreenSize) {
  Texture* target = AddTexture(1024, kFormatR5G6B5);
  LoggingPass pass("big", target, true);
  Register(pass, "Predator");
  list.RenderAll(1);
  EXPECT_EQ(sceneWidthSeen, 640);
  EXPECT_EQ(sceneHeightSeen, 480);
  EXPECT_EQ(sceneRectSeen.right, 639);
  EXPECT_EQ(sceneRectSeen.bottom, 479);
}

TEST_F(ScenePasses, TheTargetReceivesTheTopLeftOfTheBackBuffer) {
  // The fake device records clears without painting: the test paints the
  // back buffer itself, one colour per pixel.
  Zentrik::CDirectDrawSurface& back = Zentrik::BackBufferImage;
  back.InitializeFromSurface(&rig.target());
  // Shifts bind tighter than |, so x lands in bits 16 to 23 and y in bits 8 to 15: (9, 7) gives
  // 0xFF090740. No two painted pixels are equal, so a shifted or transposed copy shows up.
  auto pattern = [](uint32_t x, uint32_t y) { return 0xFF000000u | x << 16 | y << 8 | 0x40u; };
  {
    // The inner block ends the write lock before RenderAll copies from this surface.
    ScopedImageLock lock(back, kImageLockWrite);
    // Paints twice the target's 16 pixels each way, so a copy that shrank a larger area would also
    // pick up wrong colours.
    for (uint32_t y = 0; y < 32; ++y)
      for (uint32_t x = 0; x < 32; ++x) {
        const uint32_t c = pattern(x, y);
        std::memcpy(back.PixelAddress(static_cast<int32_t>(x), static_cast<int32_t>(y)), &c, 4);
      }
  }
  Texture* target = AddTexture(16, kFormatX8R8G8B8);
  LoggingPass pass("copy", target, true);
  Register(pass, "Predator");
  list.RenderAll(1);
  Zentrik::CDirectDrawSurface& s = target->surface;
  ScopedImageLock lock(s, kImageLockRead);
  // Samples the first and last row and column of the target and one between them.
  for (uint32_t y : {0u, 7u, 15u})
    for (uint32_t x : {0u, 9u, 15u}) {
      uint32_t texel = 0;
      std::memcpy(&texel, s.PixelAddress(static_cast<int32_t>(x), static_cast<int32_t>(y)), 4);
      // The top byte is masked off because an X8R8G8B8 texel has no defined alpha.
      EXPECT_EQ(texel & 0xFFFFFFu, pattern(x, y) & 0xFFFFFFu) << x << "," << y;
    }
}

}  // namespace
