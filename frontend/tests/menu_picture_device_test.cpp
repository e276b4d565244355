// Menu pictures drawn by menu quads on the real OpenGL device, in the state
// the game leaves the stages in (the device set-up, then a flat quad): a
// picture with an alpha channel, which the material bind calls translucent,
// shows its own pixels and not the colour of the draw before it. Pictures
// of 256 x 256 and 512 x 256 with their mip levels, checked pixel by pixel
// and against a committed picture.
#include "frontend/menu_quad.h"
#include "frontend/screen_frame.h"
#include "image/texture/texture_manager.h"
#include "render/material_states.h"
#include "render/vertex_batch.h"
#include "shell/directx/tests/device_test_fixture.h"
#include "shell/directx/tests/game_display_loan.h"
#include "shell/frame_state.h"
#include "tools/testing/golden_files.h"
#include "view/view_services.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

using namespace devicetest;
namespace fs = std::filesystem;

namespace {

constexpr uint32_t kPictureScreenW = 160, kPictureScreenH = 120;

// A picture of four quarters: red, green and blue, opaque; the bottom-right
// one white at half alpha. 32-bit with alpha, or 24-bit opaque (all four
// opaque then).
void WriteQuartersTga(const fs::path& path, uint32_t w, uint32_t h, bool alpha) {
  std::string bytes(18, '\0');
  bytes[2] = 2;
  bytes[12] = char(w & 0xFF), bytes[13] = char(w >> 8);
  bytes[14] = char(h & 0xFF), bytes[15] = char(h >> 8);
  bytes[16] = alpha ? 32 : 24, bytes[17] = alpha ? 0x28 : 0x20;  // rows top first
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      const bool right = x >= w / 2, bottom = y >= h / 2;
      uint8_t r = 0, g = 0, b = 0, a = 0xFF;
      if (!right && !bottom) r = 0xE0;
      if (right && !bottom) g = 0xC0;
      if (!right && bottom) b = 0xD0;
      if (right && bottom) r = g = b = 0xFF, a = alpha ? 0x80 : 0xFF;
      bytes += char(b), bytes += char(g), bytes += char(r);
      if (alpha) bytes += char(a);
    }
  std::ofstream(path, std::ios::binary) << bytes;
}

class MenuPictureDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    ASSERT_TRUE(rig.Open(kPictureScreenW, kPictureScreenH, 32, true, &why)) << why;
    display = std::make_unique<GameDisplayLoan>(rig);
    BindRendererGlobals();
    GlobalMaterialStates.InitDeviceStates();  // stage 0: the diffuse colour alone
    GlobalMaterialStates.blendingAllowed = true;
    rig.ClearAll(Argb(255, 0, 0, 0));
    savedDirectory = fs::current_path();
    dir = fs::temp_directory_path() / ("kvx_menu_pictures_" + std::to_string(getpid()));
    fs::create_directories(dir / "Datas" / "Menus");
    fs::current_path(dir);
    savedTextures = GlobalTextureManager;
    GlobalTextureManager = &textures;
    LapTime = 0.0;
  }
  void TearDown() override {
    GlobalTextureManager = savedTextures;
    fs::current_path(savedDirectory);
    fs::remove_all(dir);
    GlobalVertexBatch.Reset();
    GlobalMaterialStates = MaterialStateManager{};
    display.reset();
  }
  // A quad showing `element` over the screen rectangle (x0, y0)-(x1, y1) in
  // pixels, after a flat quad (which leaves stage 0 on the diffuse colour).
  static void Show(MenuElement& element, float x0, float y0, float x1, float y1) {
    MenuQuad flat;
    flat.x = flat.y = 0.5f;
    flat.fade = 0.0f;  // invisible, its states stay
    flat.Draw(DrawFlat, 1, 1, 1);
    MenuQuad q;
    q.BindElement(&element);
    q.x = (x0 + x1) / 2 / kPictureScreenW, q.y = (y0 + y1) / 2 / kPictureScreenH;
    q.width = (x1 - x0) / kPictureScreenW, q.height = (y1 - y0) / kPictureScreenH;
    q.Draw(DrawBlend, 1, 1, 1);
  }
  GoldenPicture Screen() {
    rig.ReadBack();
    GoldenPicture p;
    p.width = kPictureScreenW, p.height = kPictureScreenH;
    for (uint32_t y = 0; y < kPictureScreenH; ++y)
      for (uint32_t x = 0; x < kPictureScreenW; ++x) {
        const Rgba c = rig.Pixel(x, y);
        p.rgb.push_back(uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | uint32_t(c.b));
      }
    return p;
  }
  // The quarters of a picture shown over (x0, y0)-(x1, y1), sampled in
  // their middles: red, green, blue, and half-alpha white over black.
  void ExpectQuarters(const GoldenPicture& p, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1, bool alpha,
                      const std::string& what, int tolerance = 3) {
    const uint32_t qx[2] = {x0 + (x1 - x0) / 4, x0 + 3 * (x1 - x0) / 4};
    const uint32_t qy[2] = {y0 + (y1 - y0) / 4, y0 + 3 * (y1 - y0) / 4};
    const uint32_t grey = alpha ? 0x808080u : 0xFFFFFFu;
    const uint32_t want[4] = {0xE00000u, 0x00C000u, 0x0000D0u, grey};
    for (int i = 0; i < 4; ++i) {
      const uint32_t got = p.At(qx[i % 2], qy[i / 2]);
      for (int shift : {16, 8, 0})
        EXPECT_NEAR(int((got >> shift) & 0xFF), int((want[i] >> shift) & 0xFF), tolerance)
            << what << " quarter " << i << std::hex << " got " << got << " want " << want[i];
    }
  }

  DeviceRig rig;
  std::unique_ptr<GameDisplayLoan> display;
  TextureManager textures;
  TextureManager* savedTextures = nullptr;
  fs::path savedDirectory, dir;
};

// 256 x 256 on the left, 512 x 256 on the right, each at about a third of
// its size, so that the sampler reads the smaller mip levels.
TEST_F(MenuPictureDevice, PicturesWithAnAlphaChannelShowTheirPixels) {
  WriteQuartersTga(dir / "Datas" / "Menus" / "square.tga", 256, 256, true);
  WriteQuartersTga(dir / "Datas" / "Menus" / "wide.tga", 512, 256, true);
  MenuElement square("square", "square.tga"), wide("wide", "wide.tga");
  ASSERT_EQ(square.texture.surface.width, 256u);
  ASSERT_EQ(wide.texture.surface.width, 512u);
  ASSERT_GT(wide.texture.surface.mipCount, 1u);
  BeginScreenFrame();
  Show(square, 0, 20, 80, 100);
  Show(wide, 80, 40, 160, 80);
  EndScreenFrame();
  const GoldenPicture p = Screen();
  ExpectQuarters(p, 0, 20, 80, 100, true, "256 x 256");
  ExpectQuarters(p, 80, 40, 160, 80, true, "512 x 256");
  EXPECT_EQ(p.At(40, 10), 0u) << "nothing outside the pictures";
  EXPECT_EQ(CheckGoldenPicture("frontend/tests/goldens/menu_pictures_alpha.tga", p), "");
}

// The same pictures without alpha (the bind draws them at once) and without
// mip levels.
TEST_F(MenuPictureDevice, OpaquePicturesAndSingleLevelsShowTheirPixels) {
  WriteQuartersTga(dir / "Datas" / "Menus" / "square.tga", 256, 256, false);
  WriteQuartersTga(dir / "Datas" / "Menus" / "wide.tga", 512, 256, true);
  textures.mipmapSwitch = 0;
  MenuElement square("square", "square.tga"), wide("wide", "wide.tga");
  BeginScreenFrame();
  Show(square, 0, 20, 80, 100);
  Show(wide, 80, 40, 160, 80);
  EndScreenFrame();
  const GoldenPicture p = Screen();
  // The opaque picture in 16 bits: five or six bits a channel.
  ExpectQuarters(p, 0, 20, 80, 100, false, "256 x 256 opaque", 8);
  ExpectQuarters(p, 80, 40, 160, 80, true, "512 x 256 one level");
}

}  // namespace
