// The HUD in the demo game, in one process on the fake platform: "f4"
// opens the registry and the hero stops; in the weapon row "enter" equips
// the colt and closes it; "escape" closes it; a box of rounds shows the
// new-item window for 3.5 s; the hero's life going down to 20 starts the
// heartbeat; the drawn colt's sight lays the crosshair on the aim point; the
// demo's lamp, once carried, is switched from the life row. The scripted
// level leaves the lamp on the corridor's floor, where the hero walking to
// the door takes it.
#include "characters/draw_styles.h"
#include "characters/perso.h"
#include "characters/perso_moves.h"
#include "characters/perso_placement.h"
#include "hud/cursor_interface.h"
#include "hud/hud_services.h"
#include "hud/life_interface.h"
#include "hud/new_item_interface.h"
#include "hud/weapon_interface.h"
#include "media/game/movie_task.h"
#include "media/game/movie_task_state.h"
#include "platform/fake/fake_platform.h"
#include "platform/fake/fake_sound.h"
#include "resources/level/item_defs.h"
#include "shell/config/config_settings.h"
#include "shell/config_file.h"
#include "shell/frame_state.h"
#include "shell/game/frame_task.h"
#include "shell/game/game_keys.h"
#include "shell/input/input_dispatch.h"
#include "shell/key_tables.h"
#include "shell/screen_size.h"
#include "characters/hero_state.h"
#include "math/frame.h"
#include "view/camera_tables.h"
#include "view/projection/view_projection.h"
#include "view/view_services.h"
#include "weapons/inventory.h"
#include "weapons/laser_sight.h"
#include "weapons/pickups.h"
#include "weapons/world_objects.h"

#include "shell/game/tests/demo_game_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>

namespace {

constexpr double kHudStep = 1.0 / 60.0;

class DemoHud : public DemoGameTest {
 protected:
  void SetUp() override { StartDemoGame("KVX_GAME_DIR", ""); }
  void Frame(std::initializer_list<int> held = {}) {
    std::memset(KeyStateTable, 0, sizeof KeyStateTable);
    for (int code : held) KeyStateTable[code & 0xFF] = 0x80;
    platform::fake::AdvanceTime(kHudStep);
    GameFrameTask(&FrameTask);
  }
  void Frames(double seconds) {
    for (double t = 0.0; t < seconds; t += kHudStep) Frame();
  }
  static void Press(int keyNumber) {
    LastKeyCode = KeyCodeTable[keyNumber];
    KeyDownHandler(0);
  }
  static InterfaceRegistry& Registry() { return *InterfaceRegistryInstance; }
};

TEST_F(DemoHud, TheRegistryTakesTheKeysNewItemsShowAndTheHeartbeatStarts) {
  ASSERT_NE(InterfaceRegistryInstance, nullptr);
  auto* weapons = static_cast<WeaponInterface*>(Registry().Find("WeaponInterface"));
  ASSERT_NE(weapons, nullptr);
  AddToInventory(kColt, 1);
  ASSERT_FALSE(weapons->row.empty());
  Frames(0.5);

  // "f4" opens the registry; the hero takes no input while it is open.
  Press(kHudKeyF4);
  ASSERT_EQ(Registry().open, 1);
  EXPECT_EQ(Registry().focused, weapons);
  const Vec3 before = HeroPerso->position;
  for (int i = 0; i < 30; ++i) Frame({KeyCodeTable[ConfigSettings.forwardMove & 0xFFFF]});
  EXPECT_EQ(HeroPerso->position.x, before.x);
  EXPECT_EQ(HeroPerso->position.z, before.z);
  // "left" highlights the colt, "enter" equips it and closes the registry.
  Press(kHudKeyLeft);
  EXPECT_EQ(weapons->selected->weaponIndex, kColt);
  Press(kHudKeyEnter);
  EXPECT_EQ(Registry().open, 0);
  EXPECT_EQ(weapons->EquippedWeapon(), kColt);
  Frames(1.0);
  EXPECT_EQ(HeroPerso->currentWeapon, kColt);
  // The game gives the sight's step the crosshair: an aim point ahead of
  // the view shows it there.
  ASSERT_NE(CursorInterfaceInstance, nullptr);
  ASSERT_NE(CurrentViewProjection, nullptr);
  ASSERT_EQ(PlaceCrosshairOnAimPoint, &CursorInterface::PlaceOnAimPoint);
  Bitmap2D& crosshair = *CursorInterfaceInstance->crosshair;
  crosshair.SetPos(-1.0f, -1.0f);
  Vec3 aimPoint;
  FrameLocalToWorldPoint(&aimPoint, &CurrentViewProjection->viewFrame, Vec3{0.0f, 0.0f, 200.0f});
  PlaceCrosshairOnAimPoint(aimPoint);
  EXPECT_NEAR(crosshair.x, 0.5f, 0.01f);
  EXPECT_NEAR(crosshair.y, 0.5f, 0.01f);
  EXPECT_EQ(crosshair.alpha, 1.0f);
  // "escape" closes it too.
  Press(kHudKeyF4);
  EXPECT_EQ(Registry().open, 1);
  Press(kHudKeyEscape);
  EXPECT_EQ(Registry().open, 0);

  // A box of rounds: the new-item window for 3.5 s.
  auto* notice = static_cast<NewItemInterface*>(Registry().Find("NewItemInterface"));
  Frames(4.0);
  AddToInventory(kColtAmmo, 12);
  ASSERT_NE(notice->window, nullptr);
  Frames(3.4);
  EXPECT_NE(notice->window, nullptr);
  Frames(0.2);
  EXPECT_EQ(notice->window, nullptr);

  // The counter follows the hero's life; at 20 the heartbeat starts.
  auto* life = static_cast<LifeInterface*>(Registry().Find("LifeInterface"));
  HeroPerso->life = 21;
  Frame();
  platform::fake::ClearSoundCalls();
  HeroPerso->life = 20;
  Frame();
  EXPECT_EQ(life->counter->shownValue, 20u);
  EXPECT_EQ(life->warning->state, GlowSign::kShown);
  bool heartbeat = false;
  for (const std::string& call : platform::fake::SoundCallsStartingWith("Play"))
    heartbeat = heartbeat || call.find("HeartBeat") != std::string::npos;
  EXPECT_TRUE(heartbeat);
}

// Where the crosshair lies after a frame of play: it keeps its place once
// drawn (its alpha goes back to 0 after drawing), so a place of (-1, -1)
// before the frame shows whether the frame placed it.
struct CrosshairPlace {
  bool placed;
  float x, y;
};

TEST_F(DemoHud, TheDrawnColtsSightLaysTheCrosshairWhereTheAimHits) {
  AddToInventory(kColt, 1);
  Frames(0.5);
  Press(kHudKeyF4);
  Press(kHudKeyLeft);
  Press(kHudKeyEnter);
  Frames(1.0);
  ASSERT_EQ(HeroPerso->currentWeapon, kColt);
  ASSERT_NE(CursorInterfaceInstance, nullptr);
  Bitmap2D& crosshair = *CursorInterfaceInstance->crosshair;
  auto frameAndPlace = [&] {
    crosshair.SetPos(-1.0f, -1.0f);
    Frame();
    return CrosshairPlace{crosshair.x != -1.0f || crosshair.y != -1.0f, crosshair.x, crosshair.y};
  };
  // The aim point seen from the view, as screen fractions. A frame draws
  // with the view and the aim of the play steps of the frame before it
  // (its own steps follow its drawing), so this is taken before the frame.
  auto aimOnScreen = [] {
    Vec3 view, screen;
    CurrentViewProjection->WorldToView(&view, HeroState.aimRecord.aimPoint);
    CurrentViewProjection->Project(&screen, view);
    return CrosshairPlace{view.z > CurrentViewProjection->nearDistance, screen.x / float(ScreenWidth),
                          screen.y / float(ScreenHeight)};
  };

  // The chase camera with a new game's options (the pointer on the first
  // camera only): no crosshair.
  ASSERT_EQ(MonitorTable[0].camera, 1);
  EXPECT_FALSE(frameAndPlace().placed);
  // The first-person camera: the aim runs straight ahead of the view, and
  // the crosshair lies in the middle of the screen.
  ApplyCameraMode();
  ASSERT_EQ(MonitorTable[0].camera, 0);
  Frames(0.2);
  const CrosshairPlace first = frameAndPlace();
  ASSERT_TRUE(first.placed);
  EXPECT_NEAR(first.x, 0.5f, 0.01f);
  EXPECT_NEAR(first.y, 0.5f, 0.01f);
  // The chase camera with the pointer on every camera: the aim runs from
  // the colt, and the crosshair lies where that aim hits.
  const LaserSightDisplay savedPointer = PointerDisplaySwitches;
  PointerDisplaySwitches = LaserSightDisplay{1, 1};
  ApplyCameraMode();
  ASSERT_EQ(MonitorTable[0].camera, 1);
  Frames(0.2);
  const CrosshairPlace aim = aimOnScreen();
  const CrosshairPlace chase = frameAndPlace();
  PointerDisplaySwitches = savedPointer;
  ASSERT_TRUE(aim.placed) << "the aim point lies ahead of the view";
  ASSERT_TRUE(chase.placed);
  EXPECT_NEAR(chase.x, aim.x, 0.002f);
  EXPECT_NEAR(chase.y, aim.y, 0.002f);
  // Not the middle of the screen: the aim is the colt's, not the view's.
  EXPECT_GT(std::hypot(chase.x - 0.5f, chase.y - 0.5f), 0.05f);
}

TEST_F(DemoHud, TheLampCarriedIsSwitchedFromTheLifeRow) {
  EXPECT_EQ(ItemDefTable[kLifeMarkItem].name, "LAMP");
  auto* life = static_cast<LifeInterface*>(Registry().Find("LifeInterface"));
  ASSERT_NE(life, nullptr);
  auto* style = dynamic_cast<HeroDraw*>(HeroPerso->drawStyle);
  ASSERT_NE(style, nullptr);
  Frames(0.5);
  // Without the lamp "right" stays on the medikit.
  Press(kHudKeyF4);
  for (int i = 0; i < 4 && Registry().focused != life; ++i) Press(kHudKeyDown);
  ASSERT_EQ(Registry().focused, life);
  Press(kHudKeyRight);
  EXPECT_EQ(life->subSelection, 0);
  Press(kHudKeyEscape);
  Frames(0.5);

  AddToInventory(kLifeMarkItem, 1);
  EXPECT_EQ(life->lampCarried, 1);
  Press(kHudKeyF4);
  for (int i = 0; i < 4 && Registry().focused != life; ++i) Press(kHudKeyDown);
  ASSERT_EQ(Registry().focused, life);
  Frames(0.5);  // the panel and the lamp switch slide in
  ASSERT_NE(life->lampSwitch, nullptr);
  Press(kHudKeyRight);
  EXPECT_EQ(life->subSelection, 1);
  EXPECT_EQ(style->volumeLight, nullptr);
  Press(kHudKeyEnter);  // switches the lamp on
  EXPECT_NE(style->volumeLight, nullptr);
  Frames(0.5);
  Press(kHudKeyF4);
  for (int i = 0; i < 4 && Registry().focused != life; ++i) Press(kHudKeyDown);
  Press(kHudKeyRight);
  Press(kHudKeyEnter);  // and off again
  EXPECT_EQ(style->volumeLight, nullptr);
  Frames(0.2);
}

// The full level, whose Main lays the demo's pickups out.
class ScriptedDemoHud : public DemoHud {
 protected:
  void SetUp() override {
    StartDemoGame("KVX_SCRIPTED_GAME_DIR", "Datas/Level25.gtz", [] { MovieState.path.clear(); });
    if (HasFatalFailure()) return;
    HeroPerso->flags |= kPersoFlagInvulnerable;  // the sentry fires meanwhile
  }
};

TEST_F(ScriptedDemoHud, TheLampLiesOnTheCorridorsFloorAndOnceTakenLightsTheWay) {
  for (int i = 0; i < 60 && MovieState.path.empty(); ++i) Frame();
  MoviePlaybackTask.Stop();
  BindGameKeyDownHandler();  // as the movie's end gives the keys back to the game
  Frames(0.5);
  int lamp = -1;
  for (int n = 0; n < kPickupCount; ++n)
    if (PickupTable[n].state == kPickupLying && PickupTable[n].item == kLifeMarkItem) lamp = n;
  ASSERT_GE(lamp, 0) << "no lamp lies in the level";
  EXPECT_STREQ(PickupTable[lamp].zoneCode, "R2");
  auto* life = static_cast<LifeInterface*>(Registry().Find("LifeInterface"));
  ASSERT_NE(life, nullptr);
  EXPECT_EQ(life->lampCarried, 0);

  // At the corridor's mouth, facing the door along it, he walks on and
  // takes the lamp on his way.
  PlacePerso(HeroRow, Vec3{-1300.0f, 0.0f, -2300.0f});
  SetPersoHeading(HeroRow, 3072);  // three quarters of 4096: from -z round to +x
  for (int i = 0; i < 180 && !life->lampCarried; ++i) Frame({KeyCodeTable[ConfigSettings.forwardMove & 0xFFFF]});
  ASSERT_EQ(life->lampCarried, 1) << "the hero never took the lamp; he stands at " << HeroPerso->position.x;
  EXPECT_EQ(GetInventoryQuantity(kLifeMarkItem), 1);
  Frames(0.5);

  // From the life row "right" and "enter" switch it on.
  auto* style = dynamic_cast<HeroDraw*>(HeroPerso->drawStyle);
  ASSERT_NE(style, nullptr);
  EXPECT_EQ(style->volumeLight, nullptr);
  Press(kHudKeyF4);
  for (int i = 0; i < 4 && Registry().focused != life; ++i) Press(kHudKeyDown);
  ASSERT_EQ(Registry().focused, life);
  Frames(0.5);
  Press(kHudKeyRight);
  Press(kHudKeyEnter);
  EXPECT_NE(style->volumeLight, nullptr);
  EXPECT_NE(style->projector, nullptr);
}

}  // namespace
