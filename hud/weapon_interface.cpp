// The weapon display; see weapon_interface.h.
#include "hud/weapon_interface.h"

#include "hud/interface_registry.h"
#include "media/game/sound_manager.h"
#include "resources/level/weapon_defs.h"
#include "shell/frame_state.h"
#include "shell/input/game_actions.h"
#include "weapons/inventory.h"

#include <cstring>

namespace {

constexpr const char* kWeaponDirectory = "Datas/Menus/Interface/armes/";
constexpr uint32_t kPictureFlags = 0xA010;
constexpr uint32_t kHighlightFlags = 0x2012;
constexpr uint32_t kCountFlags = 0x8000;
constexpr float kHighlightSeconds = 0.2f;
constexpr float kMoveSeconds = 0.5f;
constexpr float kRestAlpha = 0.6f;
constexpr float kEquippedScale = 1.1f;

// Returned as a bare pointer; the caller must attach it to a parent or otherwise take it over.
Bitmap2D* Picture(const char* elementName, const std::string& file, uint32_t flags = kPictureFlags) {
  return new Bitmap2D(elementName, kWeaponDirectory, file, flags);
}

// A box with its content (icon or count) and its "Select" highlight.
Bitmap2D* Box(const char* elementName, const char* file, Element2D* content, const char* highlight) {
  Bitmap2D* box = Picture(elementName, file);
  if (content) box->AddChild2(content);
  Bitmap2D* select = Picture("Select", highlight, kHighlightFlags);
  select->SetSize(1.0f, 1.0f);
  select->SetAlpha(0.0f);
  box->AddChild2(select);
  return box;
}

Bitmap2D* Icon(const std::string& file) {
  Bitmap2D* icon = Picture("Icon", file);
  icon->SetSize(1.0f, 1.0f);
  return icon;
}

// Null when no number could be made; callers must test for it or pass it where null is allowed, as
// Box does.
DigitNumberAuto* Counter(int mode, float w, float h, const int32_t* followed) {
  DigitNumberAuto* n = DigitNumberAuto::Make("Numbers", "LifeNumber", 3, kCountFlags, mode);
  if (!n) return nullptr;
  n->SetSize(w, h);
  n->followed = followed;
  return n;
}

}  // namespace

// Walks the nested pairs: an entry holds the ammo pair and the weapon box, and the ammo pair holds
// two more boxes, so one call fades three highlights. The cast relies on the class name compared
// just before it.
void WeaponElem::FadeHighlights(Element2DPairVert* pair, float to, float duration) {
  for (Element2D* part : {pair->first, pair->second}) {
    if (std::strcmp(part->GetClassName(), "Element2DPairVert") == 0) {
      FadeHighlights(static_cast<Element2DPairVert*>(part), to, duration);
    } else if (Element2D* select = part->FindChild2("Select")) {
      select->MoveTo(kMoveAlpha, to, duration);
    }
  }
}

// The reload sign starts with alpha 0 and state kHidden together, since Update decides by the
// state alone. Either counter may be missing, and the other methods test for that.
ChargerElem::ChargerElem() : Bitmap2D("", kWeaponDirectory, "Charger.tga", kPictureFlags) {
  reload = new GlowSign("reload", kWeaponDirectory, "Reload.tga", kPictureFlags, "ReloadGlow", "ReloadGlow.tga");
  reload->SetSize(1.0f, 0.25f);
  reload->SetAlpha(0.0f);
  reload->state = GlowSign::kHidden;
  AddChild2(reload);
  if ((loadedCount = Counter(0, 0.6f, 0.2f, nullptr))) {
    loadedCount->SetPos(0.5f, 0.2f);
    AddChild2(loadedCount);
  }
  if ((magazineSize = Counter(0, 0.6f, 0.2f, nullptr))) {
    magazineSize->SetPos(0.5f, 0.7f);
    AddChild2(magazineSize);
  }
}

// Hands over addresses, not values, so the numbers they point to must outlive their use by the
// counters.
void ChargerElem::Bind(const int32_t* loaded, const int32_t* size) {
  if (loadedCount) loadedCount->followed = loaded;
  if (magazineSize) magazineSize->followed = size;
}

// The sign's state works as a latch, so fade and sound start once per change and not each frame.
// Going from 1 to 0 rounds shows the sign and plays the sound; staying at 0 does nothing more, and
// a reload to 5 fades it out.
void ChargerElem::Update(float dt) {
  Element2D::Update(dt);
  if (!loadedCount) return;
  if (loadedCount->shownValue != 0 && reload->state == GlowSign::kShown) {
    reload->MoveTo(kMoveAlpha, 0.0f, 0.6f);
    reload->state = GlowSign::kHidden;
  } else if (loadedCount->shownValue == 0 && reload->state == GlowSign::kHidden) {
    reload->moves[kMoveAlpha].Start(0.0f, 1.0f, 0.4f);
    reload->state = GlowSign::kShown;
    GameSoundManager.PlaySoundAtAngle("weapons/Reloadsign/BIP_SIMPLE_6", 100, 2, 400, 300);
  }
}

// Starts with an empty entry, so the other methods can use `equipped` without a null test.
// Positions are centres: an element 0.1 wide gets x = 0.95 and touches the right edge.
WeaponInterface::WeaponInterface(std::string interfaceName) : HudInterface(std::move(interfaceName), 1) {
  equipped.reset(CreateWeaponElem("Empty.tga", "Empty.tga", nullptr));
  equipped->SetPos(1.0f - equipped->GetLocalWidth() / 2, 1.0f - equipped->GetLocalHeight() / 2);
}

// The caller takes ownership of the entry. `ammoCount` points at the counter inside the count box,
// which lets FollowAmmo redirect it later; it is null when no counter could be made.
WeaponElem* WeaponInterface::CreateWeaponElem(const std::string& weaponPicture, const std::string& ammoPicture,
                                              const int32_t* count) {
  Bitmap2D* ammoBox = Box("Bullet", "fondMuni02.tga", Icon(ammoPicture), "neonMuni02.tga");
  DigitNumberAuto* ammoCount = Counter(DigitNumber::kLeadingZeros, 0.4f, 0.45f, count);
  Bitmap2D* countBox = Box("Numbers", "fondMuni.tga", ammoCount, "neonMuni.tga");
  auto* ammo = new Element2DPairVert("Bullet", ammoBox, countBox);
  Bitmap2D* weapon = Box("Weapon", "fond.tga", Icon(weaponPicture), "neon.tga");
  auto* entry = new WeaponElem("NameWeapon", ammo, weapon);
  entry->weaponPicture = weaponPicture;
  entry->ammoPicture = ammoPicture;
  entry->ammoCount = ammoCount;
  return entry;
}

// Looked up afresh on each call, so the counter follows an ammo entry that appears, moves or
// vanishes in the inventory.
void WeaponInterface::FollowAmmo(WeaponElem& entry) {
  if (entry.ammoCount) entry.ammoCount->followed = FindAmmoQuantity(entry.weaponIndex);
}

// Goes from the weapon to its reload item, then to that item's inventory entry. Null when the
// index is out of range or the inventory has no such entry.
int32_t* WeaponInterface::FindAmmoQuantity(int weaponIndex) {
  if (weaponIndex < 0 || weaponIndex >= kWeaponDefCount) return nullptr;
  const int entry = FindInventoryEntry(WeaponDefTable[weaponIndex].reloadItem);
  return entry >= 0 ? &InventoryTable[entry].quantity : nullptr;
}

const int32_t* WeaponInterface::GetLoadedCountPtr(int weaponIndex) {
  return weaponIndex >= 0 && weaponIndex < kWeaponDefCount ? &WeaponDefTable[weaponIndex].bulletsLoaded : nullptr;
}

const int32_t* WeaponInterface::GetMagazineSizePtr(int weaponIndex) {
  return weaponIndex >= 0 && weaponIndex < kWeaponDefCount ? &WeaponDefTable[weaponIndex].magazineSize : nullptr;
}

// Compares addresses without reading through `entry`, so a null selection simply gives row.end().
std::list<std::unique_ptr<WeaponElem>>::iterator WeaponInterface::Find(const WeaponElem* entry) {
  for (auto it = row.begin(); it != row.end(); ++it)
    if (it->get() == entry) return it;
  return row.end();
}

void WeaponInterface::Show(float d) {
  HudInterface::Show(d);
  rowShown = 1;
  int i = 0;
  for (auto& e : row) {
    // Place 0 at the corner is left to the equipped weapon. With entries 0.1 wide the row goes to
    // x = 0.85, 0.75, 0.65 and so on, leftwards.
    e->MoveTo(kMoveX, 1.0f - (float(i) + 1.5f) * e->GetLocalWidth(), d);
    e->MoveTo(kMoveAlpha, 1.0f, d);
    ++i;
  }
  equipped->MoveTo(kMoveY, 1.0f - (equipped->GetLocalHeight() / 2 + 0.008f), d);
  equipped->MoveTo(kMoveScaleX, kEquippedScale, d);
  equipped->MoveTo(kMoveScaleY, kEquippedScale, d);
  if (magazine) {
    // The equipped weapon's magazine makes way for the row in half the time. With width 1 and x at
    // rest at -0.5 it slides to -1, where Hide starts it on its way back.
    magazine->moves[kMoveX].Start(-magazine->GetLocalWidth() / 2, magazine->x - 0.5f, d / 2);
    magazine->MoveTo(kMoveAlpha, 0.0f, d / 2);
  }
}

void WeaponInterface::Hide(float d) {
  HudInterface::Hide(d);
  rowShown = 0;
  for (auto& e : row) {
    e->MoveTo(kMoveX, 1.0f - e->GetLocalWidth() / 2, d);
    e->MoveTo(kMoveAlpha, kRestAlpha, d);
  }
  // Cuts the panel to transparent at once, with no fade.
  if (selectionPanel) selectionPanel->moves[kMoveAlpha].Start(0.0f, 0.0f, 1.0f);
  // The current scale is saved and the height then read at scale 1, so the resting place fits the
  // unscaled size while the shrinking still starts from the size on screen.
  const float sx = equipped->scaleX, sy = equipped->scaleY;
  equipped->SetScaleY(1.0f);
  equipped->MoveTo(kMoveY, 1.0f - equipped->GetLocalHeight() / 2, d);
  equipped->moves[kMoveScaleX].Start(sx, 1.0f, d);
  equipped->moves[kMoveScaleY].Start(sy, 1.0f, d);
  if (magazine) {
    magazine->moves[kMoveX].Start(-1.0f, -magazine->GetLocalWidth() / 2, d / 2);
    magazine->MoveTo(kMoveAlpha, 1.0f, d / 2);
  }
}

// Without a selection, the first SelectNext takes the front of the row, and equipping does nothing
// until an entry is chosen.
void WeaponInterface::Focus() {
  selected = nullptr;
  equipped->Highlight(kHighlightSeconds);
}

void WeaponInterface::Unfocus() {
  HideSelection();
  equipped->Unhighlight(kHighlightSeconds);
}

// Gives 1 for Escape, F4 and the equip keys, even if nothing was selected to equip, and 0 for the
// rest. Later row entries lie further left, so the left key means next.
int WeaponInterface::HandleKey(int key) {
  if (key == kHudKeyEscape || key == kHudKeyF4) return 1;
  if (key == kHudKeyUp && registry) registry->FocusPrevious();
  if (key == kHudKeyDown && registry) registry->FocusNext();
  if (key == kHudKeyLeft) SelectNext();
  if (key == kHudKeyRight) SelectPrevious();
  if (key == kHudKeyEnter || IsActionPressed(kHudUseAction)) {
    EquipSelected();
    return 1;
  }
  return 0;
}

// Draws as well as animates. `enabled` holds back only the drawing, so movements go on while it is
// off. The row is still handled during hiding, which keeps its slide back visible, and the
// equipped weapon comes last, over the entries resting in the same corner.
void WeaponInterface::Update(float dt) {
  StepTimers(dt);
  if (state == kHudAppearing || state == kHudHiding || rowShown) {
    for (auto& e : row) {
      FollowAmmo(*e);
      e->Update(dt);
      if (enabled) e->Draw();
    }
    if (selectionPanel && rowShown) {
      selectionPanel->Update(dt);
      if (enabled) selectionPanel->Draw();
    }
  }
  FollowAmmo(*equipped);
  equipped->Update(dt);
  if (enabled) equipped->Draw();
}

// The new entry flies from the start point to the corner. An empty ammo picture is replaced by
// "Empty.tga", and the selection goes to the front of the row, not to the new entry.
void WeaponInterface::AddWeapon(const std::string& weaponPicture, const std::string& ammoPicture, int weaponIndex,
                                float startX, float startY) {
  WeaponElem* e = CreateWeaponElem(weaponPicture, ammoPicture.empty() ? "Empty.tga" : ammoPicture,
                                   FindAmmoQuantity(weaponIndex));
  e->moves[kMoveX].Start(startX, 1.0f - e->GetLocalWidth() / 2, kMoveSeconds);
  e->moves[kMoveY].Start(startY, 1.0f - e->GetLocalHeight() / 2, kMoveSeconds);
  e->SetPos(startX, startY);
  e->SetAlpha(kRestAlpha);
  e->weaponIndex = weaponIndex;
  row.emplace_back(e);
  selected = row.front().get();
}

void WeaponInterface::RemoveWeapon(int weaponIndex) {
  for (auto it = row.begin(); it != row.end(); ++it) {
    if ((*it)->weaponIndex != weaponIndex) continue;
    // Erasing destroys the entry, so a selection pointing at it must be cleared first.
    if (selected == it->get()) selected = nullptr;
    row.erase(it);
    return;
  }
}

// If the row lacks the weapon, EquipSelected returns early and the present one stays equipped, but
// it is still eased back to its resting size.
void WeaponInterface::SelectWeapon(int weaponIndex) {
  selected = nullptr;
  for (auto& e : row)
    if (e->weaponIndex == weaponIndex) {
      selected = e.get();
      break;
    }
  EquipSelected();
  // EquipSelected leaves a new entry enlarged and highlighted; from here it shrinks to rest. As in
  // Hide, the height is read at scale 1 and the old scale serves as the start.
  const float sy = equipped->scaleY;
  equipped->SetScaleY(1.0f);
  equipped->MoveTo(kMoveY, 1.0f - equipped->GetLocalHeight() / 2, kMoveSeconds);
  equipped->MoveTo(kMoveScaleX, 1.0f, kMoveSeconds);
  equipped->moves[kMoveScaleY].Start(sy, 1.0f, kMoveSeconds);
  equipped->Unhighlight(kMoveSeconds);
}

// Builds a fresh entry from the selected one's pictures and index; the row keeps its own.
void WeaponInterface::EquipSelected() {
  if (row.empty() || !selected) return;
  const int weaponIndex = selected->weaponIndex;
  // `magazine` points at a child of the old entry, so it is cleared before that entry is replaced.
  magazine = nullptr;
  equipped.reset(CreateWeaponElem(selected->weaponPicture, selected->ammoPicture, FindAmmoQuantity(weaponIndex)));
  equipped->weaponIndex = weaponIndex;
  // Placed before scaling, so the corner position comes from the unscaled size.
  equipped->SetPos(1.0f - equipped->GetLocalWidth() / 2, 1.0f - equipped->GetLocalHeight() / 2);
  equipped->SetScale(kEquippedScale, kEquippedScale);
  equipped->Highlight(kHighlightSeconds);
  // Weapon 0 gets no magazine, which is why Show and Hide test the pointer.
  if (weaponIndex != 0) {
    magazine = new ChargerElem;
    magazine->Bind(GetLoadedCountPtr(weaponIndex), GetMagazineSizePtr(weaponIndex));
    magazine->SetSize(1.0f, 0.5f);
    magazine->SetPos(-magazine->GetLocalWidth() / 2, magazine->GetLocalHeight() / 2);
    equipped->AddChild2(magazine);
  }
  // Only files the request, as an inventory index and a pending flag; the item is not used here.
  SelectedInventoryIndex = FindInventoryEntry(weaponIndex);
  InventoryUsePending = 1;
}

void WeaponInterface::SelectNext() {
  if (row.empty()) return;
  // Must run before `selected` changes, as it fades the old entry's highlight and slides the panel
  // from its place.
  HideSelection();
  auto it = Find(selected);
  if (it == row.end())
    selected = row.front().get();
  else
    selected = ++it == row.end() ? row.front().get() : it->get();
  ShowSelection();
}

// The mirror of SelectNext: without a selection it starts at the back, and from the front it wraps
// to the back.
void WeaponInterface::SelectPrevious() {
  if (row.empty()) return;
  HideSelection();
  auto it = Find(selected);
  if (it == row.end())
    selected = row.back().get();
  else
    selected = it == row.begin() ? row.back().get() : (--it)->get();
  ShowSelection();
}

void WeaponInterface::ShowSelection() {
  if (!selected) return;
  selected->Highlight(kHighlightSeconds);
  // One panel is made on first use and then bound again to each newly selected weapon.
  if (!selectionPanel) selectionPanel = std::make_unique<ChargerElem>();
  ChargerElem& p = *selectionPanel;
  p.Bind(GetLoadedCountPtr(selected->weaponIndex), GetMagazineSizePtr(selected->weaponIndex));
  // Clears the sign left from the weapon before. If the new one has no rounds loaded, the panel's
  // Update brings the sign in again with its sound.
  p.reload->moves[kMoveAlpha].Start(0.0f, 0.0f, 1.0f);
  p.reload->state = GlowSign::kHidden;
  p.moves[kMoveAlpha].Start(0.0f, 1.0f, kMoveSeconds);
  p.SetScale(1.0f, 1.0f);
  const float left = selected->GetLocalLeft();
  // Slides from the entry's left edge to its centre: an entry 0.1 wide at x = 0.75 gives 0.70 to
  // 0.75.
  p.moves[kMoveX].Start(left, left + selected->GetLocalWidth() / 2, kMoveSeconds);
  p.SetY(selected->GetLocalTop() - p.GetLocalHeight() / 2);
}

// Slides the panel out from the entry's centre to its right edge while it fades. The panel object
// and `selected` both stay, so the caller may still step on from the old selection.
void WeaponInterface::HideSelection() {
  if (!selected) return;
  selected->Unhighlight(kHighlightSeconds);
  if (!selectionPanel) return;
  selectionPanel->MoveTo(kMoveAlpha, 0.0f, kMoveSeconds);
  selectionPanel->moves[kMoveX].Start(selected->x, selected->GetLocalLeft() + selected->GetLocalWidth(), kMoveSeconds);
}
