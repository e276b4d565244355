// The HUD on the real OpenGL device headless with the demo's pictures and
// digit font, over a dark screen, compared with committed pictures
// (tests/goldens/) at 640 x 480 and 1024 x 768: the HUD in play, the
// registry open with the weapon row focused (the life panel with the
// medikit and the lamp switch beside it), life 15 with its warning, the
// fade half way, the new-item window with the demo's medikit model turning
// in it, and the scope overlay.
#include "characters/perso.h"
#include "hud/cursor_interface.h"
#include "hud/fade_interface.h"
#include "hud/hud_services.h"
#include "hud/item_interface.h"
#include "hud/life_interface.h"
#include "hud/new_item_interface.h"
#include "hud/sniper_interface.h"
#include "hud/weapon_interface.h"
#include "image/texture/texture_manager.h"
#include "render/material_cache.h"
#include "render/material_states.h"
#include "render/vertex_batch.h"
#include "resources/archive_manager.h"
#include "resources/level/item_defs.h"
#include "resources/level/weapon_defs.h"
#include "shell/directx/tests/device_test_fixture.h"
#include "shell/directx/tests/game_display_loan.h"
#include "shell/screen_size.h"
#include "tools/testing/golden_files.h"
#include "view/camera_tables.h"
#include "view/projection/view_projection.h"
#include "view/view_services.h"
#include "weapons/inventory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

using namespace devicetest;
namespace fs = std::filesystem;

namespace {

struct Size {
  uint32_t w, h;
};

class HudGolden : public ::testing::TestWithParam<Size> {
 protected:
  void SetUp() override {
    const char* game = std::getenv("KVX_DEMO_GAME_DIR");
    ASSERT_NE(game, nullptr);
    std::string why;
    ASSERT_TRUE(rig.Open(GetParam().w, GetParam().h, 32, true, &why)) << why;
    display = std::make_unique<GameDisplayLoan>(rig);
    BindRendererGlobals();
    ScreenWidth = GetParam().w, ScreenHeight = GetParam().h;
    savedDirectory = fs::current_path();
    fs::current_path(game);
    TheArchiveManager().AddArchive("Menus", "Datas/Menus.gtz", "");
    TheArchiveManager().AddArchive("Gens", "Datas/Gens.gtz", "");
    savedTextures = GlobalTextureManager, GlobalTextureManager = &textures;
    savedCache = MaterialCacheInstance, MaterialCacheInstance = &cache;
    savedFonts = HudFontListInstance, HudFontListInstance = &fonts;
    savedRegistry = InterfaceRegistryInstance, InterfaceRegistryInstance = &registry;
    savedHero = HeroPerso, HeroPerso = &hero;
    hero.life = 80;
    CreateLifeNumberFont();
    ClearInventory();
    InitHudInterfaces(0);
  }
  void TearDown() override {
    ReleaseHudInterfaces();
    ReleaseItems();
    TheArchiveManager().CloseArchive("Objects");
    ClearInventory();
    WeaponDefTable[1].bulletsLoaded = WeaponDefTable[1].magazineSize = 0;
    HeroPerso = savedHero;
    InterfaceRegistryInstance = savedRegistry;
    HudFontListInstance = savedFonts;
    cache.Clear();
    MaterialCacheInstance = savedCache;
    GlobalTextureManager = savedTextures;
    TheArchiveManager().CloseArchive("Menus");
    TheArchiveManager().CloseArchive("Gens");
    fs::current_path(savedDirectory);
    GlobalVertexBatch.Reset();
    GlobalMaterialStates = MaterialStateManager{};
    display.reset();
  }
  template <class T>
  T* Get(const char* name) {
    return static_cast<T*>(registry.Find(name));
  }
  // The HUD in play: the colt equipped with its magazine, two more weapons,
  // two objects.
  void Play() {
    WeaponDefTable[1].bulletsLoaded = 4;
    WeaponDefTable[1].magazineSize = 7;
    auto* weapons = Get<WeaponInterface>("WeaponInterface");
    weapons->AddWeapon("COLT.TGA", "COLTAMMO.TGA", 1, 1.0f, 1.0f);
    weapons->AddWeapon("COLT.TGA", "", 2, 1.0f, 1.0f);
    weapons->AddWeapon("COLT.TGA", "COLTAMMO.TGA", 3, 1.0f, 1.0f);
    weapons->SelectWeapon(1);
    auto* items = Get<ItemInterface>("ItemInterface");
    items->AddItem(2, "MEDIKIT.TGA", 1.0f, 0.5f);
    items->AddItem(0, "COLT.TGA", 1.0f, 0.5f);
  }
  // Frames of the HUD alone over a dark screen; the crosshair placed on
  // the screen centre in each.
  void Frames(int count, float dt, bool aim = true) {
    ViewProjection view;
    view.SetFov(kDefaultFieldOfView, int32_t(ScreenWidth), int32_t(ScreenHeight), 4, 3);
    view.SetCentre(float(ScreenWidth) / 2, float(ScreenHeight) / 2);
    ViewProjection* saved = CurrentViewProjection;
    CurrentViewProjection = &view;
    for (int i = 0; i < count; ++i) {
      rig.ClearAll(0xFF203040);
      GlobalVertexBatch.Reset();
      GlobalMaterialStates.BeginFrame();
      rig.device().BeginScene();
      if (aim) CursorInterface::PlaceOnAimPoint(Vec3{0, 0, 100});
      registry.UpdateAll(dt);
      GlobalVertexBatch.Flush();
      rig.device().EndScene();
    }
    CurrentViewProjection = saved;
  }
  // The screen at 160 x 120 (nearest pixel), or a part of it at full size.
  GoldenPicture Screen() {
    rig.ReadBack();
    GoldenPicture p;
    p.width = 160, p.height = 120;
    for (uint32_t y = 0; y < 120; ++y)
      for (uint32_t x = 0; x < 160; ++x) {
        const Rgba c = rig.Pixel(x * ScreenWidth / 160 + ScreenWidth / 320, y * ScreenHeight / 120 + ScreenHeight / 240);
        p.rgb.push_back(uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | uint32_t(c.b));
      }
    return p;
  }
  void Check(const std::string& name) {
    const std::string file =
        "hud/tests/goldens/hud_" + name + "_" + std::to_string(GetParam().w) + ".tga";
    EXPECT_EQ(CheckGoldenPicture(file, Screen(), 8, 40), "");
  }
  Rgba Pixel(float x, float y) {
    rig.ReadBack();
    return rig.Pixel(uint32_t(x * float(ScreenWidth)), uint32_t(y * float(ScreenHeight)));
  }

  DeviceRig rig;
  std::unique_ptr<GameDisplayLoan> display;
  TextureManager textures;
  MaterialCache cache;
  HudFontList fonts;
  InterfaceRegistry registry;
  Perso hero;
  TextureManager* savedTextures = nullptr;
  MaterialCache* savedCache = nullptr;
  HudFontList* savedFonts = nullptr;
  InterfaceRegistry* savedRegistry = nullptr;
  Perso* savedHero = nullptr;
  fs::path savedDirectory;
};

TEST_P(HudGolden, TheHudInPlay) {
  Play();
  Frames(40, 1.0f / 30.0f);
  // The crosshair's centre is clear (its cross has a gap), its arms lit.
  const Rgba arm = Pixel(0.5f - 8.0f / 800.0f, 0.5f);
  EXPECT_GT(arm.r, 150);
  Check("play");
}

TEST_P(HudGolden, TheRegistryOpenWithTheWeaponRowFocused) {
  Play();
  Get<LifeInterface>("LifeInterface")->SetItem101Shown();  // the lamp carried: its switch, off
  Frames(5, 1.0f / 30.0f);
  registry.OpenAll();
  ASSERT_EQ(registry.focused, registry.Find("WeaponInterface"));
  registry.HandleKey(kHudKeyLeft);
  registry.HandleKey(kHudKeyLeft);
  Frames(30, 1.0f / 30.0f, false);
  Check("open");
}

TEST_P(HudGolden, LifeFifteenWithTheWarning) {
  hero.life = 15;
  Frames(30, 1.0f / 30.0f, false);
  EXPECT_EQ(Get<LifeInterface>("LifeInterface")->warning->state, GlowSign::kShown);
  Check("life15");
}

TEST_P(HudGolden, TheFadeHalfWay) {
  Play();
  Get<FadeInterface>("FadeInterface")->StartFade(kFadeToBlack, 2.0f);
  Frames(10, 0.1f, false);  // 1 s of 2: alpha 1 - 0.5^3
  EXPECT_NEAR(Get<FadeInterface>("FadeInterface")->overlay->alpha, 0.875f, 0.01f);
  Check("fade");
}

TEST_P(HudGolden, TheNewItemWindowWithItsTurningItem) {
  // The demo's items with their models: the medikit (item 2) is drawn in
  // 3D inside the window, in its own viewport.
  TheArchiveManager().AddArchive("Objects", "Datas/objects.gtz", "");
  InitAllItems();
  ASSERT_TRUE(ItemDefTable[2].loaded);
  Get<NewItemInterface>("NewItemInterface")->ShowItem(2);
  Frames(30, 1.0f / 30.0f, false);
  // Its red faces inside the window's rectangle (the top-left eighth).
  rig.ReadBack();
  int red = 0;
  for (int y = 0; y < ScreenHeight / 6; ++y)
    for (int x = 0; x < ScreenWidth / 8; ++x) {
      const Rgba c = rig.Pixel(x, y);
      red += c.r > 120 && c.r > 2 * c.g && c.r > 2 * c.b;
    }
  EXPECT_GT(red, int(ScreenWidth * ScreenHeight / 2000));
  Check("newitem");
}

TEST_P(HudGolden, TheScopeOverlay) {
  const int saved = MainCameraIndex;
  MainCameraIndex = SniperInterface::kScopeCamera;
  registry.Add(new SniperInterface);
  Frames(40, 1.0f / 10.0f, false);
  MainCameraIndex = saved;
  Check("scope");
}

INSTANTIATE_TEST_SUITE_P(Sizes, HudGolden, ::testing::Values(Size{640, 480}, Size{1024, 768}),
                         [](const auto& info) { return std::to_string(info.param.w); });

}  // namespace
