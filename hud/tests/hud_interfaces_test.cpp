// The HUD interfaces: the registry's focus and keys, the standard set of a
// level, the crosshair, the fade, and the life, weapon, item, new-item and
// scope interfaces' edge cases, on the fake device.
#include "characters/perso.h"
#include "hud/cursor_interface.h"
#include "hud/fade_interface.h"
#include "hud/hud_services.h"
#include "hud/item_interface.h"
#include "hud/life_interface.h"
#include "hud/new_item_interface.h"
#include "hud/sniper_interface.h"
#include "hud/tests/hud_fixture.h"
#include "hud/weapon_interface.h"
#include "resources/level/weapon_defs.h"
#include "view/camera_tables.h"
#include "view/projection/view_projection.h"
#include "view/view_services.h"
#include "weapons/inventory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <string>

namespace {

class HudInterfaces : public HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    ClearInventory();
    savedRegistry_ = InterfaceRegistryInstance;
    InterfaceRegistryInstance = &registry;
    InventoryUsePending = 0;
    SelectedInventoryIndex = -1;
  }
  void TearDown() override {
    ReleaseHudInterfaces();
    InterfaceRegistryInstance = savedRegistry_;
    ClearInventory();
    WeaponDefTable[3].bulletsLoaded = WeaponDefTable[3].magazineSize = 0;
    HudTest::TearDown();
  }
  // Frames of the registry until `seconds` have passed.
  void Run(float seconds, float step = 0.05f) {
    for (float t = 0.0f; t < seconds - 1e-4f; t += step) registry.UpdateAll(step);
  }
  InterfaceRegistry registry;

 private:
  InterfaceRegistry* savedRegistry_ = nullptr;
};

// The order of names from the head.
std::string Names(const InterfaceRegistry& r) {
  std::string s;
  for (HudInterface* h = r.head; h; h = h->next) s += h->name.substr(0, h->name.size() - 9) + " ";
  return s;
}

TEST_F(HudInterfaces, TheLevelsSetIsNewestFirstAndOpeningFocusesTheWeapons) {
  InitHudInterfaces(0);
  EXPECT_EQ(Names(registry), "Cursor NewItem Item Weapon Life Fade ");
  EXPECT_EQ(registry.count, 6);
  EXPECT_EQ(CursorInterfaceInstance, registry.Find("CursorInterface"));
  registry.OpenAll();
  EXPECT_EQ(registry.open, 1);
  // The crosshair, the new item and the items refuse the focus.
  EXPECT_EQ(registry.focused, registry.Find("WeaponInterface"));
  EXPECT_EQ(registry.Find("LifeInterface")->state, kHudAppearing);
  EXPECT_EQ(registry.Find("CursorInterface")->state, kHudHidden);  // ignores Show
  registry.HandleKey(kHudKeyDown);
  EXPECT_EQ(registry.focused, registry.Find("LifeInterface"));
  registry.HandleKey(kHudKeyDown);  // past the fade, round to the head and on
  EXPECT_EQ(registry.focused, registry.Find("WeaponInterface"));
  registry.HandleKey(kHudKeyUp);
  EXPECT_EQ(registry.focused, registry.Find("LifeInterface"));
  registry.HandleKey(kHudKeyEscape);  // the focused interface closes it
  EXPECT_EQ(registry.open, 0);
  EXPECT_EQ(registry.focused, nullptr);
  EXPECT_EQ(registry.Find("LifeInterface")->state, kHudHiding);
  Run(0.6f);
  EXPECT_EQ(registry.Find("LifeInterface")->state, kHudHidden);
  // Disabling keeps the crosshair's and the fade's switches.
  EnableHudInterfaces(0);
  EXPECT_EQ(registry.Find("LifeInterface")->enabled, 0);
  EXPECT_EQ(registry.Find("NewItemInterface")->enabled, 0);
  EXPECT_EQ(registry.Find("CursorInterface")->enabled, 1);
  ReleaseHudInterfaces();
  EXPECT_EQ(registry.count, 0);
  EXPECT_EQ(CursorInterfaceInstance, nullptr);
}

TEST_F(HudInterfaces, RegistryEdgesRemovalAndFocusWithoutTakers) {
  // Empty: opening only opens; "escape" without a focus closes.
  registry.OpenAll();
  EXPECT_EQ(registry.open, 1);
  registry.HandleKey(kHudKeyEnter);
  EXPECT_EQ(registry.open, 1);
  registry.HandleKey(kHudKeyEscape);
  EXPECT_EQ(registry.open, 0);
  // Only interfaces that refuse the focus: the search ends without one.
  registry.Add(new FadeInterface);
  registry.Add(new ItemInterface);
  registry.OpenAll();
  EXPECT_EQ(registry.focused, nullptr);
  registry.FocusNext();
  registry.FocusPrevious();
  EXPECT_EQ(registry.focused, nullptr);
  registry.HandleKey(kHudKeyEscape);
  EXPECT_EQ(registry.open, 0);
  registry.RemoveAll();
  // Removing the only interface empties the list.
  registry.Add(new FadeInterface);
  registry.Remove("FadeInterface");
  EXPECT_EQ(registry.head, nullptr);
  EXPECT_EQ(registry.tail, nullptr);
  EXPECT_EQ(registry.count, 0);
  // Removing the focused one leaves no focus; the others stay linked.
  registry.Add(new FadeInterface);
  registry.Add(new LifeInterface);
  registry.Add(new ItemInterface);
  registry.OpenAll();
  EXPECT_EQ(registry.focused, registry.Find("LifeInterface"));
  registry.Remove("LifeInterface");
  EXPECT_EQ(registry.focused, nullptr);
  EXPECT_EQ(registry.head->next, registry.tail);
  EXPECT_EQ(registry.tail->previous, registry.head);
  registry.Remove("NoSuchInterface");
  EXPECT_EQ(registry.count, 2);
}

TEST_F(HudInterfaces, TheFadeTurnsBlackThenClearsAndIgnoresShowAndHide) {
  auto* fade = new FadeInterface;
  registry.Add(fade);
  registry.UpdateAll(0.1f);
  EXPECT_EQ(DrawCount(), 0);  // no overlay before the first fade
  fade->StartFade(kFadeToBlack, 2.0f);
  Run(1.0f);
  const float half = fade->overlay->alpha;
  EXPECT_NEAR(half, 1.0f - 0.125f, 0.02f);
  Run(1.1f);
  EXPECT_FLOAT_EQ(fade->overlay->alpha, 1.0f);
  EXPECT_FLOAT_EQ(fade->overlay->GetAbsWidth(), 1.01f);
  registry.OpenAll();
  EXPECT_EQ(fade->state, kHudHidden);
  fade->StartFade(kFadeToClear, 2.0f);
  Run(2.1f);
  EXPECT_FLOAT_EQ(fade->overlay->alpha, 0.0f);
}

TEST_F(HudInterfaces, TheCrosshairShowsOnlyInFramesItWasPlacedIn) {
  auto* cursor = new CursorInterface("CursorInterface");
  registry.Add(cursor);
  CursorInterfaceInstance = cursor;
  ViewProjection view;
  view.SetFov(kDefaultFieldOfView, 800, 600, 4, 3);
  view.SetCentre(400.0f, 300.0f);
  view.SetNear(10.0f);
  ViewProjection* savedView = CurrentViewProjection;
  CurrentViewProjection = &view;
  registry.UpdateAll(0.02f);
  EXPECT_EQ(DrawCount(), 0);  // not placed
  CursorInterface::PlaceOnAimPoint(Vec3{0.0f, 0.0f, 100.0f});
  EXPECT_FLOAT_EQ(cursor->crosshair->alpha, 1.0f);
  EXPECT_FLOAT_EQ(cursor->crosshair->x, 0.5f);
  EXPECT_FLOAT_EQ(cursor->crosshair->y, 0.5f);
  registry.UpdateAll(0.02f);
  EXPECT_EQ(DrawCount(), 1);
  platform::fake::ClearDisplayCalls();
  registry.UpdateAll(0.02f);
  EXPECT_EQ(DrawCount(), 0);  // the next frame did not place it
  CursorInterface::PlaceOnAimPoint(Vec3{0.0f, 0.0f, 5.0f});  // nearer than near
  EXPECT_FLOAT_EQ(cursor->crosshair->alpha, 0.0f);
  CurrentViewProjection = savedView;
}

TEST_F(HudInterfaces, LifeWarningCounterPanelAndKeys) {
  auto* life = new LifeInterface;
  registry.Add(life);
  life->SetLife(21);
  EXPECT_EQ(life->warning->state, GlowSign::kHidden);
  life->SetLife(20);
  EXPECT_EQ(life->warning->state, GlowSign::kShown);
  EXPECT_FLOAT_EQ(life->warning->moves[kMoveAlpha].target, 1.0f);
  EXPECT_FLOAT_EQ(life->warning->moves[kMoveAlpha].duration, 0.4f);
  life->SetLife(21);
  EXPECT_EQ(life->warning->state, GlowSign::kHidden);
  EXPECT_FLOAT_EQ(life->warning->moves[kMoveAlpha].duration, 0.6f);
  struct Case {
    int life;
    const char* shown;
    float gauge;
  };
  // The counter's digits as drawn.
  const auto counterText = [&] {
    life->counter->Draw();
    std::string s;
    for (const DigitNumber::Digit& d : life->counter->digits)
      s += char('0' + int(std::lround(d.quad.vertices[0].uv0.x * 10.0f)));
    return s;
  };
  for (const Case& c : {Case{5, "005", 5}, Case{150, "150", 100}}) {
    life->SetLife(c.life);
    life->Update(0.6f);
    EXPECT_EQ(counterText(), c.shown);
    EXPECT_FLOAT_EQ(life->gauge->target, c.gauge);
  }
  // Each frame reads the hero's life word, in which 1 marks a dead body: a
  // dead hero has no life left.
  Perso hero;
  Perso* const savedHero = HeroPerso;
  HeroPerso = &hero;
  for (const Case& c : {Case{2, "002", 2}, Case{1, "000", 0}}) {
    hero.life = c.life;
    life->Update(0.6f);
    EXPECT_EQ(counterText(), c.shown) << "life word " << c.life;
    EXPECT_FLOAT_EQ(life->gauge->target, c.gauge) << "life word " << c.life;
  }
  HeroPerso = savedHero;
  // "right" stays on the medikit without the lamp, alternates with it.
  registry.OpenAll();
  EXPECT_EQ(registry.focused, life);
  registry.HandleKey(kHudKeyRight);
  EXPECT_EQ(life->subSelection, 0);
  life->SetItem101Shown();
  registry.HandleKey(kHudKeyRight);
  EXPECT_EQ(life->subSelection, 1);
  registry.HandleKey(kHudKeyLeft);
  EXPECT_EQ(life->subSelection, 0);
  // "enter" with no medikit entry yet asks for none and closes.
  registry.HandleKey(kHudKeyEnter);
  EXPECT_EQ(SelectedInventoryIndex, -1);
  EXPECT_EQ(InventoryUsePending, 1);
  EXPECT_EQ(registry.open, 0);
  // The panel slides out and goes on the first update once hidden.
  ASSERT_NE(life->panel, nullptr);
  EXPECT_FLOAT_EQ(life->panel->moves[kMoveX].target, -life->panel->GetLocalWidth() / 2);
  life->Update(0.3f);
  EXPECT_NE(life->panel, nullptr);
  life->Update(0.3f);
  EXPECT_EQ(life->state, kHudHidden);
  EXPECT_EQ(life->panel, nullptr);
}

TEST_F(HudInterfaces, WeaponRowPlacesReloadSignAndSelection) {
  WeaponDefTable[3].bulletsLoaded = 0;
  WeaponDefTable[3].magazineSize = 6;
  auto* weapons = new WeaponInterface;
  registry.Add(weapons);
  // "enter" with an empty row equips nothing but closes.
  registry.OpenAll();
  registry.HandleKey(kHudKeyEnter);
  EXPECT_EQ(registry.open, 0);
  EXPECT_EQ(weapons->EquippedWeapon(), -1);
  for (int w : {1, 2, 3}) weapons->AddWeapon("w.tga", "", w, 1.0f, 1.0f);
  EXPECT_EQ(weapons->selected, weapons->row.front().get());
  weapons->Show(0.5f);
  weapons->Update(0.6f);
  int i = 0;
  for (auto& e : weapons->row) {
    EXPECT_FLOAT_EQ(e->x, 1.0f - (i + 1.5f) * e->GetLocalWidth()) << i;
    EXPECT_FLOAT_EQ(e->alpha, 1.0f);
    ++i;
  }
  platform::fake::ClearDisplayCalls();
  weapons->Update(0.02f);
  const int shownDraws = DrawCount();
  weapons->Hide(0.5f);
  for (auto& e : weapons->row) {
    EXPECT_FLOAT_EQ(e->moves[kMoveX].target, 1.0f - e->GetLocalWidth() / 2);
    EXPECT_FLOAT_EQ(e->moves[kMoveAlpha].target, 0.6f);
    EXPECT_FLOAT_EQ(e->moves[kMoveAlpha].duration, 0.5f);
  }
  weapons->Update(0.6f);
  EXPECT_EQ(weapons->state, kHudHidden);
  platform::fake::ClearDisplayCalls();
  weapons->Update(0.02f);
  const int hiddenDraws = DrawCount();
  EXPECT_LT(hiddenDraws, shownDraws);  // the row is no longer drawn
  // Weapon 3 with an empty magazine: the reload sign lights once.
  weapons->SelectWeapon(3);
  EXPECT_EQ(weapons->EquippedWeapon(), 3);
  ASSERT_NE(weapons->magazine, nullptr);
  weapons->Update(0.02f);
  EXPECT_EQ(weapons->magazine->reload->state, GlowSign::kShown);
  weapons->Update(0.5f);
  EXPECT_FLOAT_EQ(weapons->magazine->reload->alpha, 1.0f);
  WeaponDefTable[3].bulletsLoaded = 6;  // reloaded: it goes out in 0.6 s
  weapons->Update(0.02f);
  EXPECT_EQ(weapons->magazine->reload->state, GlowSign::kHidden);
  EXPECT_FLOAT_EQ(weapons->magazine->reload->moves[kMoveAlpha].duration, 0.6f);
  // No ammunition entry: the count shows 000.
  auto* counter = dynamic_cast<DigitNumber*>(
      static_cast<Element2DPairVert*>(weapons->equipped->first)->second->FindChild2("Numbers"));
  ASSERT_NE(counter, nullptr);
  EXPECT_EQ(counter->shownValue, 0u);
  EXPECT_EQ(counter->mode & DigitNumber::kLeadingZeros, 1);
  // A weapon not in the row re-equips nothing; the display settles at scale 1.
  weapons->SelectWeapon(7);
  EXPECT_EQ(weapons->EquippedWeapon(), 3);
  weapons->Update(0.6f);
  EXPECT_FLOAT_EQ(weapons->equipped->scaleX, 1.0f);
  EXPECT_GT(hiddenDraws, 0);  // the equipped weapon draws while hidden
  // "left" moves the highlight along the row; "enter" equips it.
  registry.OpenAll();
  registry.HandleKey(kHudKeyLeft);
  EXPECT_EQ(weapons->selected, weapons->row.front().get());
  registry.HandleKey(kHudKeyLeft);
  EXPECT_EQ(weapons->selected->weaponIndex, 2);
  registry.HandleKey(kHudKeyRight);
  registry.HandleKey(kHudKeyRight);
  EXPECT_EQ(weapons->selected->weaponIndex, 3);  // before the head comes the tail
  registry.HandleKey(kHudKeyEnter);
  EXPECT_EQ(registry.open, 0);
  EXPECT_EQ(weapons->EquippedWeapon(), 3);
  weapons->RemoveWeapon(3);
  EXPECT_EQ(weapons->selected, nullptr);
  EXPECT_EQ(weapons->row.size(), 2u);
}

// A weapon's ammunition count follows the inventory entry that holds its
// ammunition as it is now: a weapon picked up before its ammunition shows
// the count once the ammunition is in, in the row as on the equipped
// display, and still after an entry before it has gone.
TEST_F(HudInterfaces, AWeaponsAmmunitionCountFollowsItsInventoryEntry) {
  constexpr int kWeapon = 7, kFuel = 8, kKey = 40;
  const int32_t savedReload = WeaponDefTable[kWeapon].reloadItem;
  WeaponDefTable[kWeapon].reloadItem = kFuel;
  auto* weapons = new WeaponInterface;
  registry.Add(weapons);
  const auto ammoShown = [](WeaponElem& e) {
    auto* count = dynamic_cast<DigitNumber*>(static_cast<Element2DPairVert*>(e.first)->second->FindChild2("Numbers"));
    return count ? int(count->shownValue) : -1;
  };
  InventoryTable[InventoryCount++] = {kInventoryObject, kKey, 1};
  InventoryTable[InventoryCount++] = {kInventoryWeapon, kWeapon, 1};
  weapons->AddWeapon("FLAMETHROWER.TGA", "FUEL.TGA", kWeapon, 0.5f, 0.5f);
  weapons->Update(0.02f);
  EXPECT_EQ(ammoShown(*weapons->row.front()), 0) << "no fuel yet";
  InventoryTable[InventoryCount++] = {kInventoryAmmo, kFuel, 300};
  weapons->SelectWeapon(kWeapon);
  weapons->Show(0.5f);
  weapons->Update(0.6f);
  EXPECT_EQ(ammoShown(*weapons->equipped), 300);
  EXPECT_EQ(ammoShown(*weapons->row.front()), 300) << "the row as the equipped display";
  DeleteInventoryEntry(FindInventoryEntry(kKey));  // the entries after it move up
  InventoryTable[FindInventoryEntry(kFuel)].quantity = 250;
  weapons->Update(0.02f);
  EXPECT_EQ(ammoShown(*weapons->equipped), 250);
  EXPECT_EQ(ammoShown(*weapons->row.front()), 250);
  WeaponDefTable[kWeapon].reloadItem = savedReload;
}

TEST_F(HudInterfaces, ItemColumnStacksLiftsAndRestacks) {
  auto* items = new ItemInterface;
  registry.Add(items);
  for (int item : {10, 11, 12}) items->AddItem(item, "i.tga", 1.0f, 0.5f);
  items->Update(0.6f);
  const float h = items->entries.front()->GetLocalHeight();
  int n = 0;
  for (auto& e : items->entries) {
    EXPECT_FLOAT_EQ(e->y, ItemInterface::kColumnBottom - (n + 0.5f) * h) << n;
    EXPECT_FLOAT_EQ(e->x, 1.0f - e->GetLocalWidth() / 2);
    ++n;
  }
  items->Show(0.5f);
  items->Update(0.6f);
  EXPECT_FLOAT_EQ(items->entries.front()->y, ItemInterface::kColumnBottom - 0.5f * h - 0.02f);
  items->AddItem(13, "i.tga", 0.5f, 0.5f);  // while lifted: lands at the resting place
  items->Update(0.6f);
  EXPECT_FLOAT_EQ(items->entries.back()->y, ItemInterface::kColumnBottom - 3.5f * h);
  items->Hide(0.5f);
  items->Update(0.6f);
  items->RemoveItem(11);  // the middle one: the upper ones slide down
  ASSERT_EQ(items->entries.size(), 3u);
  auto second = std::next(items->entries.begin());
  EXPECT_EQ((*second)->item, 12);
  EXPECT_FLOAT_EQ((*second)->moves[kMoveY].target, ItemInterface::kColumnBottom - 1.5f * h);
  EXPECT_FLOAT_EQ((*second)->moves[kMoveY].duration, 0.5f);
  EXPECT_EQ(items->state, kHudHiding);  // no state timers
}

TEST_F(HudInterfaces, NewItemWindowTimelineAndScreenClipping) {
  auto* notice = new NewItemInterface;
  registry.Add(notice);
  notice->ShowItem(-1);
  EXPECT_EQ(notice->window, nullptr);
  notice->ShowItem(5);
  Run(1.0f);
  notice->ShowItem(6);  // replaces the first at once
  ASSERT_NE(notice->window, nullptr);
  EXPECT_EQ(notice->window->model->item, 6);
  EXPECT_FLOAT_EQ(notice->windowTimeLeft, 3.0f);
  Run(3.1f);
  ASSERT_NE(notice->window, nullptr);
  EXPECT_FLOAT_EQ(notice->window->moves[kMoveY].duration, 0.5f);
  EXPECT_LT(notice->window->moves[kMoveY].target, 0.0f);
  Run(0.6f);
  EXPECT_EQ(notice->window, nullptr);
  // Partly off the screen: the model's rectangle is cut at the edge.
  Item3D model("m", 5);
  model.SetSize(0.125f, 0.16666667f);
  model.SetPos(0.0f, 0.08333333f);
  ScreenRect r;
  ASSERT_TRUE(model.PixelRect(&r));
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.right, 50);
  model.SetPos(-0.1f, 0.08333333f);  // wholly to the left
  EXPECT_FALSE(model.PixelRect(&r));
  model.SetPos(1.2f, 0.5f);  // wholly to the right
  EXPECT_FALSE(model.PixelRect(&r));
}

TEST_F(HudInterfaces, TheScopeRunsOnlyOnTheScopeCamera) {
  const int savedCamera = MainCameraIndex;
  auto* scope = new SniperInterface;
  registry.Add(scope);
  MainCameraIndex = 1;
  Run(1.0f);
  EXPECT_EQ(scope->t, 0.0f);
  EXPECT_EQ(DrawCount(), 0);
  EXPECT_FLOAT_EQ(scope->background->alpha, 1.0f);
  MainCameraIndex = SniperInterface::kScopeCamera;
  Run(2.55f);
  EXPECT_FLOAT_EQ(scope->background->alpha, 0.45f);
  EXPECT_FLOAT_EQ(scope->outer->alpha, 0.5f);
  EXPECT_GT(DrawCount(), 20);
  for (int i = 0; i < 200; ++i) scope->Update(1.0f);
  EXPECT_LT(scope->t, 3.0f);
  EXPECT_FLOAT_EQ(scope->background->uvOffsetV, scope->t);
  EXPECT_FLOAT_EQ(scope->inner->angle, scope->t * -0.65f);
  // A line without length draws nothing, and nothing fails.
  LineElem dot(0.5f, 0.5f, 0.5f, 0.5f, Vec4{1, 1, 1, 1}, 2);
  platform::fake::ClearDisplayCalls();
  dot.Draw();
  EXPECT_EQ(DrawCount(), 0);
  registry.OpenAll();
  EXPECT_EQ(registry.focused, nullptr);  // the scope refuses the focus
  MainCameraIndex = savedCamera;
}

}  // namespace
