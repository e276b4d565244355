/*
 * Runs the list in which a saved game is named, saved, loaded or deleted: a chain of slots
 * scrolling past a fixed picture window. Keys, pointer and joystick end in the same few steps.
 * ScrollTo changes the current slot, SetEditing opens its name for typing, and the action steps
 * open a dialog or send a request through the slot's callback. Slots must be added and Layout run
 * before Open, which scrolls to the index kept in SavedListIndex. Draw advances the slides and,
 * after Close, counts down to the parent panel.
 */
#include "frontend/save_list.h"

#include "frontend/key_names.h"
#include "frontend/menu_dialog.h"
#include "frontend/menu_item.h"
#include "frontend/menu_resources.h"
#include "frontend/menu_system.h"
#include "frontend/picture_box.h"
#include "frontend/text_field.h"
#include "frontend/title_label.h"
#include "media/game/sound_manager.h"
#include "platform/random.h"
#include "shell/directx/d3d_viewport.h"
#include "shell/directx/directx_lists.h"
#include "shell/frame_state.h"
#include "shell/input/input_dispatch.h"
#include "shell/screen_size.h"
#include "view/projection/view_projection.h"

#include <algorithm>
#include <cctype>
#include <cmath>

// Written by each ScrollTo and read by Open, so a list opens where the last one was left. ScrollTo
// clamps it, so an index from a longer list does no harm.
int SavedListIndex = 0;

namespace {

constexpr float kThumbWidth = 0.19f, kThumbHeight = 0.143333f;
constexpr float kWindowX = 0.39f, kWindowY = 0.281667f;
constexpr float kBlockLeft = 0.295f;
constexpr float kTextIndent = 0.05f;
constexpr float kGap = 0.0125f;
constexpr float kSlotSpacing = 0.05f;
// The rest band is kWindowY plus and minus 0.05; Up and Down use it to tell whether a slide is
// nearly over.
constexpr float kRestTop = 0.231667f, kRestBottom = 0.331667f;
constexpr float kTrackX = 0.95f, kTrackY = 0.466667f;
constexpr float kDeleteX = 0.1125f, kActionX = 0.63625f, kIconY = 0.6f;
constexpr float kIconWidth = 0.195f, kIconHeight = 0.263333f;
constexpr float kSlideTime = 0.5f, kOpenTime = 0.9f, kIconFadeTime = 1.0f;
// These edges are the thumbnail's rectangle around the window centre, for example 0.39 - 0.19 / 2
// = 0.295, so they must change together with the size and centre above.
constexpr float kWindowLeft = 0.295f, kWindowRight = 0.485f, kWindowTop = 0.21f, kWindowBottom = 0.353333f;
constexpr int kSpaceKey = 57, kEnterListKey = 102, kPageUpKey = 110, kPageDownKey = 115;
constexpr int kLeftShiftKey = 54, kRightShiftKey = 123;
const char* const kEmptyName = " ------ ";
const char* const kEmptyTime = "0:0";

// The noise pictures mark an empty slot: IsUsed rests on this test, not on a flag of its own.
bool IsNoise(const MenuElement* e) {
  return !e || e->material.name == "Bruit" || e->material.name == "Bruit1";
}

void Bind(MenuQuad& q, const char* picture, int nth = 0) { q.BindElement(FindMenuPicture(picture, nth)); }

void ScaleToSize(MenuQuad& q, float w, float h) {
  // An unbound or empty quad may have no size, so the division is guarded.
  q.scaleX = q.width > 0 ? w / q.width : 1.0f;
  q.scaleY = q.height > 0 ? h / q.height : 1.0f;
}

void SetViewport(float left, float top, float right, float bottom) {
  if (!Zentrik::D3DViewportObject) return;
  const float sw = float(ScreenWidth - 1), sh = float(ScreenHeight - 1);
  ScreenRect r;
  Zentrik::CDirect3DViewport::Viewport(
      *ScreenRectSet(&r, int32_t(left * sw), int32_t(top * sh), int32_t(right * sw), int32_t(bottom * sh)));
}

}  // namespace

// ---- SaveSlot ----

SaveSlot::SaveSlot(MenuElement* element, const std::string& first, const std::string& second,
                   const std::string& third, const std::string& n) {
  // A null element makes an empty slot: noise picture, placeholder name and time, and no second
  // text. The first text is kept in both cases.
  SetPicture(element ? element : FindMenuPicture("Bruit"));
  SetLine(0, first);
  SetLine(1, element ? second : "");
  SetLine(2, element ? third : kEmptyTime);
  name = std::make_unique<TextField>(element ? n : kEmptyName, false);
}

SaveSlot::~SaveSlot() = default;

void SaveSlot::SetLine(int i, const std::string& text) {
  // The item is replaced, not changed, so the slot has to be laid out again before the new text
  // stands in its place.
  lines[i] = std::make_unique<MenuItem>(text, ItemText, true);
}

void SaveSlot::GetSize(float* w, float* h) const {
  float lw[3], lh[3], nw, nh;
  for (int i = 0; i < 3; ++i) lines[i]->GetSize(&lw[i], &lh[i]);
  name->GetSize(&nw, &nh);
  const float pw = picture->width * picture->scaleX, ph = picture->height * picture->scaleY;
  *w = pw + std::max(lw[0], lw[2] + lw[1] + nw + kGap);
  *h = std::max(ph, lh[0] + std::max({lh[1], lh[2], nh}));
}

// py is the middle of the block. px is only stored, since the text starts from kBlockLeft, and the
// picture stays in the window wherever the slot is; only the texts scroll.
void SaveSlot::SetPosition(float px, float py) {
  x = px, y = py;
  float w, h;
  GetSize(&w, &h);
  float lw[3], lh[3], nw, nh;
  for (int i = 0; i < 3; ++i) lines[i]->GetSize(&lw[i], &lh[i]);
  name->GetSize(&nw, &nh);
  const float pw = picture->width * picture->scaleX;
  // PictureBox takes the right edge, so half the width is added to bring the centre to kWindowX:
  // 0.39 + 0.095 = 0.485.
  picture->SetPosition(kWindowX + pw / 2, kWindowY);
  const float top = py - h / 2;
  float left = kBlockLeft + pw + kTextIndent;
  lines[0]->SetPosition(left + lw[0] / 2, top + lh[0] / 2);
  const float rowY = top + lh[0] + std::max({lh[1], lh[2], nh}) / 2;
  lines[2]->SetPosition(left + lw[2] / 2, rowY);
  left += lw[2];
  name->SetPosition(left, rowY);
  left += nw + kGap;
  lines[1]->SetPosition(left + lw[1] / 2, rowY);
}

void SaveSlot::SetPicture(MenuElement* element) {
  picture = std::make_unique<PictureBox>();
  picture->SetPicture(element);
  // A box 0.04 wide needs a scale of 0.19 / 0.04 = 4.75. The new box also stands at its default
  // place until SetPosition runs.
  picture->SetScale(kThumbWidth / picture->width, kThumbHeight / picture->height);
}

void SaveSlot::SetIntensity(float v) {
  intensity = v;
  for (auto& l : lines) l->SetIntensity(v);
  name->intensity = v;
  picture->intensity = v;
}

void SaveSlot::SetEditing(int v) { name->editing = v; }

void SaveSlot::SetName(const std::string& text) {
  name->SetText(text);
  Layout();
}

void SaveSlot::TypeChar(char c) {
  name->AddChar(c);
  Layout();
}

void SaveSlot::Backspace() {
  name->Backspace();
  Layout();
}

int SaveSlot::Contains(float px, float py) const {
  float w, h;
  GetSize(&w, &h);
  const float top = y - h / 2;
  // The margin on the right also makes up for the indent that GetSize leaves out, so it reaches
  // just to the end of the widest row.
  return kBlockLeft - kTextIndent < px && px < kBlockLeft + w + kTextIndent && top - kTextIndent < py &&
         py < top + h + kTextIndent;
}

void SaveSlot::ScrollBy(float dy, float d) {
  // The target is kept so that Draw can end exactly on it, whatever the frame times add up to. d
  // must not be zero.
  targetY = y + dy;
  slideRate = dy / d;
  slideTimeLeft = d;
  sliding = 1;
}

void SaveSlot::Open(float d) {
  picture->Open(d);
  for (auto& l : lines) l->Open(d);
  name->Open(d);
}

void SaveSlot::Close(float d) {
  picture->Close(d);
  for (auto& l : lines) l->Close(d);
  name->Close(d);
}

void SaveSlot::Dim(float d) {
  for (auto& l : lines) l->Dim(d);
  name->Dim(d);
}

void SaveSlot::Brighten(float d) {
  for (auto& l : lines) l->Brighten(d);
  name->Brighten(d);
}

void SaveSlot::Reset() {
  for (auto& l : lines) l->Reset();
  name->Reset();
  name->editing = 0;
}

int SaveSlot::IsUsed() const { return !IsNoise(picture->picture); }

void SaveSlot::Request(int code) {
  // A slot without a callback ignores its requests.
  if (callback) callback(user, this, user, code, 0);
}

void SaveSlot::Clear() {
  // The request goes out first, while the slot still holds the name and picture of the save to be
  // deleted. The slot itself stays in the list and becomes an empty one.
  Request(kSlotDelete);
  SetPicture(FindMenuPicture("Bruit"));
  SetLine(1, "");
  SetLine(2, kEmptyTime);
  name->SetText(kEmptyName);
  Layout();
}

void SaveSlot::RequestSave() { Request(kSlotSave); }
void SaveSlot::RequestLoad() { Request(kSlotLoad); }

void SaveSlot::DrawPicture() {
  if (IsUsed()) picture->Draw();
}

void SaveSlot::Draw() {
  for (auto& l : lines) l->Draw();
  name->Draw();
  if (!sliding) return;
  slideTimeLeft -= float(LapTime);
  if (slideTimeLeft > 0.0f) {
    // A move of -0.2 in 0.5 has a rate of -0.4, so a frame of 0.02 moves the slot by -0.008.
    y += float(LapTime) * slideRate;
  } else {
    y = targetY;
    sliding = 0;
  }
  Layout();
}

// ---- MenuList ----

MenuList::MenuList(const std::string& n, const std::string& saveText, const std::string& loadText)
    : name(n), saveTitle(std::make_unique<TitleLabel>(saveText, false)),
      loadTitle(std::make_unique<TitleLabel>(loadText, false)) {
  Bind(frame, "Btele");
  Bind(frame2, "Vtele");
  Bind(track, "MAscenseur");
  Bind(thumb, "FascIndic");
  Bind(upArrow, "FascUp");
  Bind(downArrow, "FascDown");
  // The lit arrows share the name of the plain ones; the last argument picks another picture of
  // that name.
  Bind(upArrowLit, "FascUp", 1);
  Bind(downArrowLit, "FascDown", 1);
  Bind(deleteIcon, "Deletei");
  Bind(saveIcon, "Savei");
  Bind(loadIcon, "Loadi");
  Bind(backIcon, "Mback");
}

MenuList::~MenuList() {
  while (slots) {
    SaveSlot* n = slots->next;
    delete slots;
    slots = n;
  }
}

// Appends at the end and takes ownership, as the destructor deletes the slots. The slot's own next
// link is not written, so it must be null. The new slot gets its place, and the list its current
// slot, in Layout.
void MenuList::AddSlot(SaveSlot* slot) {
  SaveSlot** tail = &slots;
  SaveSlot* previous = nullptr;
  while (*tail) previous = *tail, tail = &(*tail)->next;
  *tail = slot;
  slot->previous = previous;
  ++slotCount;
}

void MenuList::Reset() {
  editing = closing = 0;
  closeTimeLeft = 0.0f;
  arrowHover = focus = 0;
  saveTitle->Reset();
  loadTitle->Reset();
  for (SaveSlot* s = slots; s; s = s->next) s->Reset();
}

void MenuList::Layout() {
  float w, h;
  Title().GetSize(&w, &h);
  Title().SetPosition(0.5f, h / 2);
  float y = kWindowY;
  for (SaveSlot* s = slots; s; s = s->next) {
    s->GetSize(&w, &h);
    s->SetPosition(kBlockLeft, y);
    y += h + kSlotSpacing;
  }
  // Up, Down, typing and the actions do nothing while current is null, so the list answers input
  // only from here on.
  current = slots;
  currentIndex = 0;
  track.x = kTrackX, track.y = kTrackY;
  float tw, th, aw, ah;
  track.GetDrawSize(&tw, &th);
  for (MenuQuad* a : {&upArrow, &upArrowLit}) {
    a->GetDrawSize(&aw, &ah);
    // Lines up the right edges of arrow and track and sets the arrow directly above the track; the
    // down arrow mirrors this below.
    a->x = kTrackX + tw / 2 - aw / 2, a->y = kTrackY - th / 2 - ah / 2;
  }
  for (MenuQuad* a : {&downArrow, &downArrowLit}) {
    a->GetDrawSize(&aw, &ah);
    a->x = kTrackX + tw / 2 - aw / 2, a->y = kTrackY + th / 2 + ah / 2;
  }
  deleteIcon.x = kDeleteX, deleteIcon.y = kIconY;
  ScaleToSize(deleteIcon, kIconWidth, kIconHeight);
  ActionIcon().x = kActionX, ActionIcon().y = kIconY;
  ScaleToSize(ActionIcon(), kIconWidth, kIconHeight);
  backIcon.GetDrawSize(&w, &h);
  backIcon.x = w / 2, backIcon.y = 1.0f - h / 2;
  frame.x = frame2.x = kWindowX, frame.y = frame2.y = kWindowY;
  focus = 0;
  // Must come after the icons are placed and scaled, because the selection copies both from the
  // focused icon.
  UpdateSelection();
}

void MenuList::UpdateSelection() {
  MenuQuad* at = nullptr;
  if (focus == 0) {
    Bind(selection, saving ? "SaveiSelect" : "LoadiSelect");
    at = &ActionIcon();
  } else if (focus == 1) {
    Bind(selection, "DeleteiSelect");
    at = &deleteIcon;
  } else {
    Bind(selection, "Mback", 1);
    at = &backIcon;
  }
  selection.x = at->x, selection.y = at->y;
  selection.scaleX = at->scaleX, selection.scaleY = at->scaleY;
}

void MenuList::ScrollTo(int index, bool immediate) {
  if (slotCount == 0) return;
  index = std::clamp(index, 0, slotCount - 1);
  SaveSlot* s = slots;
  for (int i = 0; i < index; ++i) s = s->next;
  current = s;
  currentIndex = SavedListIndex = index;
  // The whole chain shifts by the distance that brings the chosen slot to the window: a slot at
  // 0.481667 gives -0.2. As the distance is taken from where the slot is now, a new scroll may
  // start in the middle of a slide and the spacing still holds.
  const float dy = kWindowY - current->y;
  for (SaveSlot* t = slots; t; t = t->next) {
    if (immediate)
      t->SetPosition(t->x, t->y + dy);
    else
      t->ScrollBy(dy, kSlideTime);
  }
  float tw, th;
  track.GetDrawSize(&tw, &th);
  // A one-slot list has its thumb at the top of the track.
  const float share = slotCount > 1 ? float(index) / float(slotCount - 1) : 0.0f;
  // The thumb's centre covers the middle nine tenths of the track. With five slots, index 1 gives
  // a share of 0.25 and a place 0.225 of the height above the centre.
  const float thumbY = track.y + (share * 0.9f - 0.45f) * th;
  if (immediate) {
    thumb.x = track.x, thumb.y = thumbY;
  } else {
    thumb.MoveTo(track.x, thumbY, kSlideTime);
  }
}

void MenuList::Up(bool restOnly) {
  if (editing || !current) return;
  // With restOnly set, a step is refused until the current slot has nearly reached the window, so
  // quick clicks don't pile up.
  if (restOnly && (current->y < kRestTop || current->y > kRestBottom)) return;
  if (current->previous) ScrollTo(currentIndex - 1, false);
}

void MenuList::Down(bool restOnly) {
  if (editing || !current) return;
  if (restOnly && (current->y < kRestTop || current->y > kRestBottom)) return;
  if (current->next) ScrollTo(currentIndex + 1, false);
}

void MenuList::PointAt(MenuQuad& icon) {
  float w, h;
  icon.GetDrawSize(&w, &h);
  MovePointerTo(icon.x + w / 2, icon.y);
}

void MenuList::FocusNext() {
  // Focus 0 is the save or load icon, 1 the delete icon and 2 the back icon.
  focus = (focus + 1) % 3;
  UpdateSelection();
  PointAt(focus == 0 ? ActionIcon() : focus == 1 ? deleteIcon : backIcon);
}

void MenuList::FocusPrevious() {
  // Adding 2 steps back by one without going negative: 0 becomes 2.
  focus = (focus + 2) % 3;
  UpdateSelection();
  PointAt(focus == 0 ? ActionIcon() : focus == 1 ? deleteIcon : backIcon);
}

void MenuList::SelectBack() {
  focus = 2;
  UpdateSelection();
  PointAt(backIcon);
}

void MenuList::SetEditing(int v) {
  // Only a saving list lets a name be typed. Starting clears the old name; stopping keeps what was
  // typed.
  if (!saving || !current) return;
  editing = v;
  current->SetEditing(v);
  if (v) current->SetName("");
}

void MenuList::ToggleEditing() { SetEditing(!editing); }

void MenuList::Backspace() {
  if (current) current->Backspace();
}

void MenuList::TypeKey(int key) {
  if (!current) return;
  char c = KeyToLetter(key);
  // Shift changes only the letters a to z; other characters pass through as they are. The cast is
  // needed because toupper is undefined for negative values.
  if (c >= 'a' && c <= 'z' && (MenuKeyHeld(kRightShiftKey) || MenuKeyHeld(kLeftShiftKey)))
    c = char(std::toupper(static_cast<unsigned char>(c)));
  current->TypeChar(c);
}

// Loading is requested at once. Saving goes through the dialog if there is one, and then no
// request is made here; SaveCurrent makes it.
void MenuList::ActOnAction() {
  if (!current) return;
  if (!saving)
    current->RequestLoad();
  else if (saveDialog)
    OpenDialog(saveDialog);
  else
    current->RequestSave();
}

void MenuList::ActOnDelete() {
  // An empty slot has nothing to delete, so neither the dialog nor the callback is reached.
  if (!current || !current->IsUsed()) return;
  if (deleteDialog)
    OpenDialog(deleteDialog);
  else
    current->Clear();
}

void MenuList::Enter() {
  if (!current) return;
  if (editing) {
    // While a name is being typed, Enter finishes it and goes on to save, whatever icon has the
    // focus.
    SetEditing(0);
    if (saveDialog)
      OpenDialog(saveDialog);
    else
      current->RequestSave();
    return;
  }
  if (focus == 0)
    ActOnAction();
  else if (focus == 1)
    ActOnDelete();
  else
    Escape();
}

void MenuList::Escape() {
  // A second Escape during the close would replay the sound and restart the countdown.
  if (closing) return;
  if (editing) {
    SetEditing(0);
    return;
  }
  GameSoundManager.PlaySound2D("menus/Disp", 100, 1);
  Close(1.0f);
}

void MenuList::KeyPress(int key) {
  if (key == kSpaceKey) {
    if (editing) {
      if (current) current->TypeChar(' ');
      return;
    }
    // Outside editing, the space bar acts as the Enter key.
    key = kEnterListKey;
  }
  if (key == kEnterListKey) {
    Enter();
  } else if (key == kPageUpKey) {
    // The three steps run before any slot has moved, and each measures its distance anew, so the
    // last one decides the slide: from index 5 the list goes straight to 2. Near the end, the
    // missing neighbour stops it.
    for (int i = 0; i < 3; ++i) Up(false);
  } else if (key == kPageDownKey) {
    for (int i = 0; i < 3; ++i) Down(false);
  }
}

int MenuList::TrackIndex(float py) const {
  float tw, th;
  track.GetDrawSize(&tw, &th);
  const float top = track.y - th / 2;
  // Cuts the track into one equal band per slot: with 10 slots, height 0.5 and a point 0.13 below
  // the top, 2.6 is cut to 2. The bottom edge would give 10 and is clamped to 9.
  const int i = th > 0 ? int((py - top) * float(slotCount) / th) : 0;
  return std::clamp(i, 0, std::max(0, slotCount - 1));
}

int MenuList::Hover(float px, float py) {
  arrowHover = upArrow.Contains(px, py) ? 1 : downArrow.Contains(px, py) ? 2 : 0;
  if (arrowHover) return 1;
  if (ActionIcon().Contains(px, py))
    focus = 0;
  else if (deleteIcon.Contains(px, py))
    focus = 1;
  else if (backIcon.Contains(px, py))
    focus = 2;
  else {
    // Holding the button while moving along the track drags the list.
    if ((MouseButtonState & 1) && track.Contains(px, py) && slotCount > 0) {
      ScrollTo(TrackIndex(py), false);
      return 1;
    }
    return 0;
  }
  UpdateSelection();
  return 1;
}

void MenuList::LeftPress(float px, float py) {
  if (upArrow.Contains(px, py)) {
    Up(true);
  } else if (downArrow.Contains(px, py)) {
    Down(true);
  } else if (ActionIcon().Contains(px, py)) {
    ActOnAction();
  } else if (backIcon.Contains(px, py)) {
    Escape();
  } else if (deleteIcon.Contains(px, py)) {
    ActOnDelete();
  } else if (track.Contains(px, py)) {
    if (slotCount > 0) ScrollTo(TrackIndex(py), false);
  } else {
    int i = 0;
    for (SaveSlot* s = slots; s; s = s->next, ++i) {
      if (!s->Contains(px, py)) continue;
      // A press on the current slot of a saving list starts naming it; a press on another slot
      // scrolls to that one.
      if (saving && s == current) {
        SetEditing(1);
      } else {
        // Editing has to end before ScrollTo changes current, or the flag would stay set on the
        // slot left behind.
        SetEditing(0);
        ScrollTo(i, false);
      }
      return;
    }
  }
}

void MenuList::RightPress(float px, float py) {
  // Hover returns 0 only off the controls, so a right press there leaves; over an icon it merely
  // moves the focus.
  if (!Hover(px, py)) Escape();
}

void MenuList::JoystickButton(int n) {
  if (n == 0)
    Enter();
  else
    Escape();
}

void MenuList::DeleteCurrent() {
  if (current) current->Clear();
}

void MenuList::SaveCurrent() {
  if (!saving || !current) return;
  current->RequestSave();
  // Moves focus and pointer to the back icon, so that pressing Enter again leaves the list instead
  // of saving twice.
  SelectBack();
}

void MenuList::DimSlots() {
  for (SaveSlot* s = slots; s; s = s->next) s->Dim(0.5f);
}

void MenuList::BrightenSlots() {
  for (SaveSlot* s = slots; s; s = s->next) s->Brighten(0.5f);
}

void MenuList::Open() {
  GameSoundManager.PlaySound2D("menus/Select", 100, 1);
  Reset();
  Title().Open(kOpenTime);
  // Jumps without a slide, so the slots and the thumb are in place before the opening animations
  // start.
  ScrollTo(SavedListIndex, true);
  for (SaveSlot* s = slots; s; s = s->next) s->Open(kOpenTime);
  for (MenuQuad* q : {&frame, &frame2, &thumb}) {
    q->fade = 0.0f;
    q->FadeTo(1.0f, kOpenTime);
  }
  float tw, th, aw, ah;
  track.GetDrawSize(&tw, &th);
  // ScrollTo has just set this height; the thumb enters from beyond the right edge at the height
  // that matches the current slot.
  const float thumbY = thumb.y;
  for (MenuQuad* q : {&track, &thumb}) {
    const float y = q == &thumb ? thumbY : kTrackY;
    q->x = 1.0f + tw;
    q->MoveTo(kTrackX, y, kOpenTime);
  }
  for (MenuQuad* a : {&upArrow, &upArrowLit}) {
    a->GetDrawSize(&aw, &ah);
    a->x = 1.0f + aw, a->MoveTo(kTrackX, 0.181667f - ah / 2, kOpenTime);
  }
  for (MenuQuad* a : {&downArrow, &downArrowLit}) {
    a->GetDrawSize(&aw, &ah);
    a->x = 1.0f + aw, a->MoveTo(kTrackX, 0.751667f + ah / 2, kOpenTime);
  }
  for (MenuQuad* q : {&deleteIcon, &ActionIcon(), &backIcon, &selection}) {
    q->fade = 0.0f;
    q->FadeTo(1.0f, kIconFadeTime);
  }
  PointAt(ActionIcon());
}

void MenuList::Close(float d) {
  closing = 1;
  // The wait for the parent panel is fixed and does not follow d; Escape passes the same 1.0.
  closeTimeLeft = 1.0f;
  Title().Close(d);
  for (SaveSlot* s = slots; s; s = s->next) s->Close(d);
  float w, h;
  for (MenuQuad* q : {&track, &thumb, &upArrow, &downArrow, &upArrowLit, &downArrowLit}) {
    q->GetDrawSize(&w, &h);
    q->MoveTo(1.0f + w, q->y, d);
  }
  for (MenuQuad* q : {&frame, &frame2, &thumb, &deleteIcon, &ActionIcon(), &backIcon, &selection}) q->FadeTo(0.0f, d);
}

void MenuList::Draw() {
  // All thumbnails are drawn at the same spot, so drawing is limited to the window and distance
  // alone decides how strongly each one shows.
  SetViewport(kWindowLeft, kWindowTop, kWindowRight, kWindowBottom);
  for (SaveSlot* s = slots; s; s = s->next) {
    const float off = std::fabs(s->y - kWindowY);
    if (off <= 0.01f) {
      s->picture->intensity = 1.0f;
      s->DrawPicture();
    } else {
      // The cube makes the picture fall off quickly: 0.1 away gives 0.8 cubed, about 0.51, while
      // 0.25 away gives 0.125, which is below the limit and not drawn.
      const float v = std::pow(1.0f - std::min(1.0f, 2.0f * off), 3.0f);
      if (v > 0.2f) {
        s->picture->intensity = v;
        s->DrawPicture();
      }
    }
  }
  // The full screen must be restored, or everything that follows would be confined to the window.
  SetViewport(0.0f, 0.0f, 1.0f, 1.0f);

  if (current && !current->IsUsed()) {
    static const std::pair<const char*, int> kNoise[4] = {{"Bruit", 0}, {"Bruit1", 0}, {"Bruit1", 1}, {"Bruit1", 2}};
    // A new pick on each frame makes the picture of an empty slot flicker. Noise and glass take
    // the frame's fade, so they come and go with the list.
    const auto& n = kNoise[platform::Rand() % 4];
    MenuQuad noise;
    Bind(noise, n.first, n.second);
    noise.x = kWindowX, noise.y = kWindowY;
    ScaleToSize(noise, kThumbWidth, kThumbHeight);
    noise.fade = frame.fade;
    noise.Draw(DrawAdditive, 1, 1, 1);
    MenuQuad glass;
    Bind(glass, "Vtele");
    glass.x = kWindowX, glass.y = kWindowY;
    ScaleToSize(glass, kThumbWidth, kThumbHeight);
    glass.fade = frame.fade;
    glass.Draw(DrawAdditive, 1, 1, 1);
  }
  frame.Draw(DrawAlphaTested, 1, 1, 1);
  (arrowHover == 1 ? upArrowLit : upArrow).Draw(DrawAlphaTested, 1, 1, 1);
  (arrowHover == 2 ? downArrowLit : downArrow).Draw(DrawAlphaTested, 1, 1, 1);
  track.Draw(DrawAlphaTested, 1, 1, 1);
  thumb.Draw(DrawAlphaTested, 1, 1, 1);
  for (SaveSlot* s = slots; s; s = s->next) {
    const float off = std::fabs(s->y - kWindowY);
    const bool near = s->y >= 0.271667f && s->y <= 0.381667f;
    // Texts near the window are at full strength and the others dim with distance: 0.2 away gives
    // 0.1 + 0.9 * 0.6 = 0.64, and from 0.5 on it stays at 0.1. This also writes the picture's
    // intensity, which the first loop sets anew before drawing.
    s->SetIntensity(near ? 1.0f : 0.1f + 0.9f * (1.0f - 2.0f * std::min(0.5f, off)));
    s->Draw();
  }
  Title().Draw();
  ActionIcon().Draw(DrawAlphaTested, 1, 1, 1);
  deleteIcon.Draw(DrawAlphaTested, 1, 1, 1);
  backIcon.Draw(DrawAlphaTested, 1, 1, 1);
  selection.Draw(DrawAlphaTested, 1, 1, 1);
  if (closing) {
    // Tested before the countdown, so the parent opens on the frame after the time has run out.
    if (closeTimeLeft <= 0.0f) {
      OpenPanel(parent);
      return;
    }
    closeTimeLeft -= float(LapTime);
  }
}
