// The carried objects; see item_interface.h.
#include "hud/item_interface.h"

namespace {

// Shows the carried objects as a column of icons that slide to their places. An entry's place
// follows from its position in the list: AddItem appends on top, RemoveItem erases and lets
// Restack close the gap, and Show and Hide restack with and without the lift.
constexpr const char* kItemDirectory = "Datas/Menus/Interface/Objets/";
constexpr uint32_t kPictureFlags = 0xA010;
constexpr uint32_t kHighlightFlags = 0x2012;
constexpr float kMoveSeconds = 0.5f;

}  // namespace

ItemElem::ItemElem(std::string elementName, const std::string& iconFile, int32_t itemNumber)
    : Bitmap2D(std::move(elementName), kItemDirectory, "fond.tga", kPictureFlags), item(itemNumber) {
  auto* select = new Bitmap2D("Select", kItemDirectory, "neon.tga", kHighlightFlags);
  select->SetSize(1.0f, 1.0f);
  select->SetAlpha(0.0f);
  AddChild2(select);
  auto* icon = new Bitmap2D("Icon", kItemDirectory, iconFile, kPictureFlags);
  icon->SetSize(1.0f, 1.0f);
  // The icon unfolds from no height to a vertical scale equal to its horizontal one.
  icon->moves[kMoveScaleY].Start(0.0f, icon->scaleX, kMoveSeconds);
  icon->SetScaleY(0.0f);
  AddChild2(icon);
}

void ItemInterface::AddItem(int item, const std::string& iconFile, float startX, float startY) {
  auto* e = new ItemElem(iconFile, iconFile, item);
  const float h = e->GetLocalHeight();
  const float c = float(entries.size());
  e->SetPos(startX, startY);
  // The centre of the next free place, as Restack computes it without lift. With a height of 0.1
  // and two entries present, c is 2 and the target is 0.7867 - 0.2 - 0.05 = 0.5367.
  e->moves[kMoveY].Start(startY, kColumnBottom - c * h - h / 2, kMoveSeconds);
  e->moves[kMoveX].Start(startX, 1.0f - e->GetLocalWidth() / 2, kMoveSeconds);
  e->moves[kMoveAlpha].Start(0.0f, 1.0f, 0.2f);
  e->SetAlpha(0.0f);
  entries.emplace_back(e);
}

void ItemInterface::RemoveItem(int item) {
  for (auto it = entries.begin(); it != entries.end(); ++it) {
    if ((*it)->item != item) continue;
    // The erase destroys the element, so the selection must let go of it first.
    if (selected == it->get()) selected = nullptr;
    entries.erase(it);
    Restack(kMoveSeconds);
    // Leaves at once because the iterator is no longer valid; of duplicate items just the lowest
    // goes.
    return;
  }
}

void ItemInterface::Restack(float duration, float lift) {
  int n = 0;
  for (auto& e : entries) {
    e->MoveTo(kMoveAlpha, 1.0f, duration);
    e->MoveTo(kMoveY, kColumnBottom - (float(n) + 0.5f) * e->GetLocalHeight() - lift, duration);
    ++n;
  }
}

void ItemInterface::Show(float duration) {
  HudInterface::Show(duration);
  Restack(duration, kOpenLift);
}

void ItemInterface::Hide(float duration) {
  HudInterface::Hide(duration);
  Restack(duration);
}

void ItemInterface::Unfocus() {
  if (!selected) return;
  if (Element2D* select = selected->FindChild2("Select")) select->MoveTo(kMoveAlpha, 0.0f, 0.2f);
}

void ItemInterface::Update(float dt) {
  for (auto& e : entries) {
    e->Update(dt);
    // Entries are updated even while disabled, so their moves go on unseen.
    if (enabled) e->Draw();
  }
}
