/*
 * Implements one menu entry: a caption, at most one widget chosen by the item's kind, and a set of
 * fading copies of the caption called ghosts. Input reaches the widget through the press, step and
 * capture methods, and the new value goes to the owner's callback through Call. A key box has an
 * extra waiting state in which the next key or joystick input becomes its binding instead of
 * steering the menu. SetPosition has to come before Select and Open, because the ghosts take their
 * places from the caption's centre. Draw both paints the item and advances its timers.
 */
#include "frontend/menu_item.h"

#include "frontend/check_box.h"
#include "frontend/key_names.h"
#include "frontend/menu_resources.h"
#include "frontend/menu_panel.h"
#include "frontend/menu_screen_quad.h"
#include "frontend/menu_system.h"
#include "frontend/picture_box.h"
#include "frontend/save_list.h"
#include "frontend/slider.h"
#include "frontend/text_field.h"
#include "frontend/value_selector.h"
#include "hud/text_manager.h"
#include "media/game/sound_manager.h"
#include "platform/device3d.h"
#include "platform/random.h"
#include "shell/frame_state.h"
#include "shell/input/input_dispatch.h"
#include "shell/screen_size.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// Shared by all items, so a trail launched by one delays the next launch anywhere. It starts far
// above kGhostPace, which lets the first trail go at once.
float GhostTimer = 10.0f;

namespace {

constexpr int kLargeFont = 1, kSmallFont = 5;
constexpr uint32_t kCaptionColour = 0xFFFFFF;
constexpr int kCaptionLineHeight = 34;
constexpr float kWidgetGap = 0.0125f;
constexpr float kGhostPace = 0.07f;
constexpr int kShadowShade = 155;
// Below the 0.8 that Draw asks for, so a dimmed item launches no trails.
constexpr float kDimmed = 0.3f;
constexpr int kEnterKey = 28;
constexpr int kLeftArrowKey = 111, kRightArrowKey = 112, kUpArrowKey = 109, kDownArrowKey = 114;
// Joystick texts: left, right, up, down and the button format's word.
constexpr uint32_t kJoystickLeftText = 1817003, kJoystickRightText = 1817004, kJoystickUpText = 1817001,
                   kJoystickDownText = 1817002, kJoystickButtonText = 1817005;
// Five currency signs (Windows-1252) for a key without a name.
const std::string kNoKeyText(5, '\xA4');

float RandomUnit() { return float(platform::Rand()) / 32767.0f; }

bool IsModifierKey(int key) {
  for (int m : {29, 42, 54, 56, 103, 107})
    if (key == m) return true;
  return false;
}

void PlayMenuSound(const char* name) { GameSoundManager.PlaySound2D(name, 100, 1); }

}  // namespace

// The first item under the pointer wins, and a pointer over no item leaves the selection alone.
// The current item must not be null when there is a hit.
void HoverSelect(MenuItem* items, MenuItem*& current, float px, float py) {
  for (MenuItem* i = items; i; i = i->next) {
    // For a slider this test also moves the knob while the mouse button is held.
    if (!i->Contains(px, py)) continue;
    if (i != current) {
      current->Deselect();
      current = i;
      current->Select(true);
    }
    return;
  }
}

// Returns a single modifier, Shift before Ctrl before Alt: with Shift and Ctrl both held, the
// binding records Shift. SetKeyBinding tests the bits in the same order.
int32_t HeldModifierBits() {
  if (MenuKeyHeld(123) || MenuKeyHeld(54)) return kBindShift;
  if (MenuKeyHeld(29) || MenuKeyHeld(103)) return kBindCtrl;
  if (MenuKeyHeld(56) || MenuKeyHeld(107)) return kBindAlt;
  return 0;
}

MenuItem::MenuItem(const std::string& c, int k, bool smallFont) : caption(c), kind(k) {
  switch (kind) {
    case ItemSlider: slider = new Slider; break;
    case ItemCheckBox: checkBox = new CheckBox; break;
    case ItemPicture: picture = new PictureBox; break;
    case ItemSelector: selector = new ValueSelector; break;
    case ItemKeyBox: keyBox = new TextField("", false); break;
    default: break;
  }
  text.Set(caption, MenuFonts[smallFont ? kSmallFont : kLargeFont], kCaptionColour, kCaptionLineHeight);
  textWidth = text.width, textHeight = text.height;
  uLeft = text.uLeft, vTop = text.vTop, uRight = text.uRight, vBottom = text.vBottom;
  for (MenuQuad*& g : ghosts) {
    g = new MenuQuad;
    // The ghosts borrow the caption's texture. The destructor's body deletes them before the text
    // member itself is destroyed.
    g->BindTexture(&text.material, text.texture());
    g->SetUVRect(uLeft, vTop, uRight, vBottom);
  }
  // A slider gets its gap in SetPosition instead, and the picture and key box sizes use none.
  if (kind == ItemCheckBox || kind == ItemSelector) gap = kWidgetGap;
}

MenuItem::~MenuItem() {
  delete slider;
  delete checkBox;
  delete picture;
  delete selector;
  delete keyBox;
  for (MenuQuad* g : ghosts) delete g;
}

// True while a key box is waiting for the input to bind.
int MenuItem::Waiting() const { return keyBox && keyBox->editing; }

void MenuItem::Reset() {
  // Clearing closed brings the item back to life: while it is set, Activate does nothing and Draw
  // leaves the caption out.
  selected = closed = 0;
  openDuration = openTimeLeft = 0.0f;
  if (keyBox) {
    // The box closed with the page last time: it opens again with the item
    // (a closed box draws no key name), and stops waiting for a key.
    keyBox->Reset();
    keyBox->editing = 0;
  }
}

// At most one widget pointer is set, so at most one of these lines applies; a plain text item
// gives 0.
float MenuItem::WidgetWidth() const {
  float w = 0, h = 0;
  if (slider) slider->GetSize(&w, &h);
  if (checkBox) w = checkBox->width * checkBox->scaleX;
  if (picture) w = picture->width * picture->scaleX;
  if (selector) selector->GetSize(&w, &h);
  if (keyBox) keyBox->GetSize(&w, &h);
  return w;
}

float MenuItem::WidgetHeight() const {
  float w = 0, h = 0;
  if (slider) slider->GetSize(&w, &h);
  if (checkBox) h = checkBox->height * checkBox->scaleY;
  if (picture) h = picture->height * picture->scaleY;
  if (selector) selector->GetSize(&w, &h);
  if (keyBox) keyBox->GetSize(&w, &h);
  return h;
}

void MenuItem::GetSize(float* w, float* h) const {
  *w = textWidth * scaleX;
  *h = textHeight * scaleY;
  if (kind == ItemText) return;
  switch (kind) {
    case ItemSlider:
    case ItemCheckBox:
    case ItemSelector: *w += gap + WidgetWidth(); break;
    case ItemPicture: *w += WidgetWidth(); break;
    // Only four fifths of the key box count towards the item's width.
    case ItemKeyBox: *w += WidgetWidth() * 0.8f; break;
    default: break;
  }
  *h = std::max(*h, WidgetHeight());
}

// centreX belongs to the caption, so the centre of the whole item has to be worked out. With a
// caption 0.2 wide at 0.4 and a total width of 0.3, a picture item, which extends to the left, is
// centred at 0.35 and the other widget kinds at 0.45.
void MenuItem::GetCentre(float* cx, float* cy) const {
  float w, h;
  GetSize(&w, &h);
  const float half = textWidth * scaleX / 2;
  if (kind == ItemText)
    *cx = centreX;
  else if (kind == ItemPicture)
    *cx = centreX + half - w / 2;
  else
    *cx = centreX - half + w / 2;
  *cy = centreY;
}

// The given point is the centre of the whole item, and the caption's centre is derived from it,
// the reverse of GetCentre. A caption 0.2 wide in an item 0.3 wide placed at 0.5 gets centreX
// 0.45.
void MenuItem::SetPosition(float px, float py) {
  if (kind == ItemText) {
    centreX = px, centreY = py;
    return;
  }
  float w, h;
  GetSize(&w, &h);
  const float s = textWidth * scaleX / 2;
  const float th = textHeight * scaleY;
  if (kind == ItemPicture) {
    centreX = px + w / 2 - s;
    // Lines the caption up with the bottom of the item; the other widget kinds line it up with the
    // top.
    centreY = py + h / 2 - th / 2;
    picture->SetPosition(centreX - s, centreY);
    return;
  }
  centreX = px - w / 2 + s;
  centreY = py - h / 2 + th / 2;
  const float right = centreX + s;
  switch (kind) {
    case ItemSlider: {
      // Sliders of a panel line up on tenths of the screen.
      const float left = std::ceil(10.0f * right) * 0.1f;
      gap = left - right;
      slider->SetPosition(left, centreY);
      break;
    }
    case ItemCheckBox:
      // The check box is placed by its centre, hence the half width; the other widgets here take
      // their left edge.
      checkBox->x = right + gap + checkBox->width * checkBox->scaleX / 2;
      checkBox->y = centreY;
      break;
    case ItemSelector: selector->SetPosition(right + gap, centreY); break;
    case ItemKeyBox: keyBox->SetPosition(right, centreY); break;
    default: break;
  }
}

// The code holds flag bits above a 16-bit key or joystick number. Stores it and writes the
// matching text into the key box; items without a key box ignore the call.
void MenuItem::SetKeyBinding(int32_t code) {
  if (!keyBox) return;
  binding = code;
  std::string shown;
  if (code & kBindKeyboard) {
    if (code & kBindShift)
      shown = "Shift+";
    else if (code & kBindCtrl)
      shown = "Ctrl+";
    else if (code & kBindAlt)
      shown = "Alt+";
    const int key = code & 0xFFFF;
    std::string name;
    const char letter = KeyToLetter(key);
    // A blank means the key types no letter, so its display name is used instead.
    if (letter != ' ')
      name.assign(1, letter);
    else
      KeyName(key, name);
    if (name.empty()) {
      // A key without a name is not kept: the binding becomes the bare keyboard flag with key
      // number 0, and any modifier prefix is dropped from the text.
      binding = kBindKeyboard;
      shown = kNoKeyText;
    } else {
      shown += name;
    }
  } else {
    // Four numbers stand for the stick's directions; the rest are shown as button numbers.
    const int n = code & 0xFFFF;
    if (n == kBindJoystickLeft)
      shown = TextManagerInstance.GetText(kJoystickLeftText);
    else if (n == kBindJoystickRight)
      shown = TextManagerInstance.GetText(kJoystickRightText);
    else if (n == kBindJoystickUp)
      shown = TextManagerInstance.GetText(kJoystickUpText);
    else if (n == kBindJoystickDown)
      shown = TextManagerInstance.GetText(kJoystickDownText);
    else {
      char line[128];
      std::snprintf(line, sizeof line, "%s bt%d", TextManagerInstance.GetText(kJoystickButtonText).c_str(), n);
      shown = line;
    }
  }
  keyBox->SetText(shown);
}

// Items with another action, or with no callback, change their widget without reporting it.
void MenuItem::Call(double value) {
  if (action == ActionCall && callback) callback(this, value);
}

void MenuItem::Select(bool withSound) {
  // Set before the early return, so an item selected while still opening counts as selected once
  // it is open.
  selected = 1;
  // A slider's focus callback is skipped for silent selection, while Deselect makes its call in
  // every case.
  if (slider && focusMode == 2 && focusCallback && withSound) focusCallback(this, 1);
  if (openTimeLeft > 0.0f || closed) return;
  if (withSound) GameSoundManager.PlaySound2D("menus/Woosh", 100, 1);
  for (int i = 0; i < kGhostCount; ++i) {
    MenuQuad& g = *ghosts[i];
    // A ghost still in flight finishes its current movement.
    if (g.scaleTimeLeft > 0.0f) continue;
    const float fi = float(i);
    g.x = centreX, g.y = centreY;
    // Each further ghost starts larger and takes longer: ghost 0 shrinks from 0.5 extra height in
    // 0.5 seconds, ghost 1 from 0.7 extra height in 0.6 seconds.
    g.scaleX = 0.05f * fi + scaleX, g.scaleY = 0.2f * fi + scaleY + 0.5f;
    g.ScaleTo(scaleX, scaleY, 0.1f * fi + 0.5f);
    g.fade = 0.0f;
    g.FadeTo(0.04f * fi + 0.4f, 0.1f * fi + 0.5f);
  }
}

void MenuItem::Deselect() {
  selected = 0;
  if (slider && focusMode == 2 && focusCallback) focusCallback(this, 0);
  // Leaving a waiting key box cancels the wait and keeps the old binding.
  if (keyBox) keyBox->editing = 0;
}

void MenuItem::CheckBoxPress(float px, float py, bool click) {
  // The sound is chosen from the state before the change, the callback gets the state after it.
  PlayMenuSound(checkBox->checked ? "menus/MENU_EFF_MONO_08" : "menus/MENU_EFF_STEREO_07");
  if (click)
    checkBox->Click(px, py);
  else
    checkBox->SetChecked(!checkBox->checked);
  Call(checkBox->checked);
}

// The action is looked at before the kind: an item that opens a panel, list or dialog returns
// without touching its widget. With an owner given, the opened panel or list remembers it as its
// parent.
void MenuItem::Activate(MenuPanel* owner) {
  if (closed) return;
  switch (action) {
    case ActionOpenPanel:
      if (owner && panel) panel->parent = owner;
      OpenPanel(panel);
      return;
    case ActionSaveList:
    case ActionLoadList:
      if (list) {
        // The same list serves saving and loading, so the mode is set before it is laid out and
        // opened.
        list->saving = action == ActionSaveList;
        list->Layout();
        if (owner) list->parent = owner;
      }
      OpenList(list);
      return;
    case ActionOpenDialog: OpenDialog(dialog); return;
    default: break;
  }
  switch (kind) {
    case ItemText: Call(0); break;
    case ItemCheckBox: CheckBoxPress(0, 0, false); break;
    case ItemSelector: Increase(); break;
    case ItemKeyBox:
      // The first activation starts the wait. A second one means Enter was pressed during it, so
      // Enter itself becomes the binding.
      if (keyBox->editing) {
        SetKeyBinding(kBindKeyboard | kEnterKey);
        keyBox->editing = 0;
        Call(binding);
      } else {
        keyBox->editing = 1;
      }
      break;
    default: break;
  }
}

// Ends the wait before the callback runs, and reports the stored binding rather than the code,
// because SetKeyBinding may have replaced it. Needs a key box.
void MenuItem::BindCaptured(int32_t code) {
  SetKeyBinding(code);
  keyBox->editing = 0;
  Call(binding);
}

void MenuItem::Decrease() {
  if (slider) {
    slider->Decrease();
    // Turns the knob's fraction into the slider's range: 0.3 of a range from 0 to 10 reports 3.
    Call(slider->minimum + (slider->maximum - slider->minimum) * slider->t);
  } else if (selector) {
    selector->Previous();
    Call(selector->ReportedIndex());
  } else if (Waiting()) {
    // During a wait the arrow is the key to bind, together with a held modifier.
    BindCaptured(kBindKeyboard | kLeftArrowKey | HeldModifierBits());
  }
}

void MenuItem::Increase() {
  if (slider) {
    slider->Increase();
    Call(slider->minimum + (slider->maximum - slider->minimum) * slider->t);
  } else if (selector) {
    selector->Next();
    Call(selector->ReportedIndex());
  } else if (Waiting()) {
    BindCaptured(kBindKeyboard | kRightArrowKey | HeldModifierBits());
  }
}

// Returns 1 when the arrow was taken as a binding and 0 when it was not, so the caller can still
// use it.
int MenuItem::CaptureUp() {
  if (!Waiting()) return 0;
  BindCaptured(kBindKeyboard | kUpArrowKey | HeldModifierBits());
  return 1;
}

int MenuItem::CaptureDown() {
  if (!Waiting()) return 0;
  BindCaptured(kBindKeyboard | kDownArrowKey | HeldModifierBits());
  return 1;
}

int MenuItem::CaptureKey(int key) {
  if (!Waiting()) return 0;
  int32_t code = kBindKeyboard | key;
  // A modifier pressed on its own is stored as a plain key; otherwise Ctrl alone would be recorded
  // as Ctrl together with itself.
  if (!IsModifierKey(key)) code |= HeldModifierBits();
  BindCaptured(code);
  return 1;
}

// Returns 1 in every case, unlike JoystickUp and JoystickDown, which return 0 when no binding is
// awaited.
int MenuItem::JoystickLeft() {
  if (Waiting()) {
    BindCaptured(kBindJoystick | kBindJoystickLeft);
    return 1;
  }
  if (!keyBox) Decrease();
  return 1;
}

int MenuItem::JoystickRight() {
  if (Waiting()) {
    BindCaptured(kBindJoystick | kBindJoystickRight);
    return 1;
  }
  if (!keyBox) Increase();
  return 1;
}

int MenuItem::JoystickUp() {
  if (!Waiting()) return 0;
  BindCaptured(kBindJoystick | kBindJoystickUp);
  return 1;
}

int MenuItem::JoystickDown() {
  if (!Waiting()) return 0;
  BindCaptured(kBindJoystick | kBindJoystickDown);
  return 1;
}

int MenuItem::JoystickButton(int n) {
  if (!Waiting()) return 0;
  BindCaptured(kBindJoystick | n);
  return 1;
}

void MenuItem::LeftPress(float px, float py) {
  switch (kind) {
    case ItemSlider:
      // Contains calls this on mere hovering, so the button state decides whether the knob moves.
      // A held button makes it follow the pointer.
      if (MouseButtonState & 1) {
        slider->Click(px, py);
        Call(slider->minimum + (slider->maximum - slider->minimum) * slider->t);
      }
      break;
    case ItemCheckBox: CheckBoxPress(px, py, true); break;
    // A left press steps a selector back and a right press steps it forward.
    case ItemSelector: Decrease(); break;
    case ItemKeyBox:
      if (!keyBox->editing) keyBox->editing = 1;
      break;
    default: Activate(CurrentMenuPanel); break;
  }
}

void MenuItem::RightPress(float px, float py) {
  if (kind == ItemCheckBox)
    CheckBoxPress(px, py, true);
  else if (kind == ItemSelector)
    Increase();
  else if (kind == ItemKeyBox && keyBox->editing)
    keyBox->editing = 0;
}

int MenuItem::Contains(float px, float py) {
  float cx, cy, w, h;
  GetCentre(&cx, &cy);
  GetSize(&w, &h);
  // The edges themselves are outside, which MenuDialog::MoveTo relies on when it parks the pointer
  // on one.
  const int inside = cx - w / 2 < px && px < cx + w / 2 && cy - h / 2 < py && py < cy + h / 2;
  if (inside && kind == ItemSlider) LeftPress(px, py);
  return inside;
}

void MenuItem::Open(float d) {
  for (int i = 0; i < kGhostCount; ++i) {
    MenuQuad& g = *ghosts[i];
    const float fi = float(i);
    // Even ghosts start to the left and odd ones to the right, each a tenth of the caption's width
    // further out, and all meet at the centre.
    g.x = centreX + (i % 2 == 0 ? -1.0f : 1.0f) * fi * textWidth * 0.1f;
    g.y = centreY;
    g.MoveTo(centreX, centreY, d);
    g.scaleX = RandomUnit() * scaleX, g.scaleY = fi * scaleY * 0.1f;
    g.ScaleTo(scaleX, scaleY, d);
    g.fade = 0.0f;
    g.FadeTo(1.0f, d);
  }
  openTimeLeft = openDuration = d;
  if (slider) slider->Open(d);
  if (checkBox) checkBox->Open(d);
  if (picture) picture->Open(d);
  if (selector) selector->Open(d);
  if (keyBox) keyBox->Open(d);
}

void MenuItem::Close(float d) {
  // A second call would restart the closing animation.
  if (closed) return;
  for (int i = 0; i < kGhostCount; ++i) {
    MenuQuad& g = *ghosts[i];
    const float fi = float(i);
    // Later ghosts leave more slowly: for d = 0.5, ghost 0 takes 0.3 seconds and ghost 1 takes
    // 0.32.
    const float t = 0.1f * fi * (d - 0.3f) + 0.3f;
    g.x = centreX, g.y = centreY;
    g.MoveTo(centreX, centreY + (i % 2 == 0 ? -textHeight : textHeight), t);
    g.scaleX = scaleX, g.scaleY = scaleY;
    g.ScaleTo(RandomUnit() * scaleX, 0.1f * fi + scaleY, t);
    g.fade = 0.5f;
    g.FadeTo(0.0f, t);
  }
  closed = 1;
  if (slider) slider->Close(d);
  if (checkBox) checkBox->Close(d);
  if (picture) picture->Close(d);
  if (selector) selector->Close(d);
  if (keyBox) keyBox->Close(d);
}

// Sets only the rate; Draw applies it. Dimming from 1 over 0.5 seconds gives -1.4 per second. The
// duration must not be zero, as it divides.
void MenuItem::Dim(float d) {
  highlightTimeLeft = d;
  highlightRate = (kDimmed - highlight) / d;
}

void MenuItem::Brighten(float d) {
  highlightTimeLeft = d;
  highlightRate = (1.0f - highlight) / d;
}

void MenuItem::Draw() {
  if (slider) slider->Draw();
  if (checkBox) checkBox->Draw();
  if (picture) picture->Draw();
  if (selector) selector->Draw();
  if (keyBox) keyBox->Draw();

  const float lap = float(LapTime);
  openTimeLeft -= lap;
  highlightTimeLeft -= lap;
  if (highlightTimeLeft > 0.0f) highlight = std::clamp(highlight + lap * highlightRate, 0.0f, 1.0f);

  const float sw = float(ScreenWidth - 1), sh = float(ScreenHeight - 1);
  const float cx = sw * centreX, cy = sh * centreY;
  const float hw = sw * textWidth * scaleX / 2, hh = sh * textHeight * scaleY / 2;
  const int level = int(intensity * highlight * 255.0f);

  for (int i = 0; i < kGhostCount; ++i) {
    MenuQuad& g = *ghosts[i];
    // A running scale timer marks a ghost in flight; one that has finished is free to be launched
    // as a trail.
    if (g.scaleTimeLeft > 0.0f) {
      g.Draw(DrawAdditive, 0.6f * intensity, 0.25f * intensity, 0.01f * intensity);
    } else if (selected && !closed && GhostTimer > kGhostPace && highlight > 0.8f) {
      // Resetting the timer here stops the remaining ghosts of this loop from launching in the
      // same frame.
      GhostTimer = 0.0f;
      g.x = centreX, g.y = centreY;
      g.MoveTo(centreX + (i % 2 == 0 ? -textWidth : textWidth), centreY, 0.7f);
      g.scaleX = scaleX, g.scaleY = scaleY;
      g.ScaleTo(scaleX / 2, RandomUnit() * scaleY, 0.7f);
      g.fade = 0.5f;
      g.FadeTo(0.0f, 0.7f);
    }
  }
  GhostTimer += lap;

  // A closed item still shows its widget and departing ghosts, but no shadow or caption.
  if (closed || !text.box) return;
  if (openDuration == 0.0f) openDuration = openTimeLeft;
  const float opened = openDuration != 0.0f ? 1.0f - openTimeLeft / openDuration : 1.0f;
  // Halfway through the opening at full intensity the shade is 77. After the opening the fraction
  // grows past 1, and the minimum holds it at 155.
  const int shade = std::min(kShadowShade, int(opened * intensity * float(kShadowShade)));
  MenuCorner c[4];
  Material shadow;
  shadow.flags = kMenuPictureFlags;
  shadow.texture = text.texture();
  // The shadow lies 5 pixels right and 5 down on an 800 by 600 screen.
  RectCorners(cx + 0.00625f * float(ScreenWidth), cy + float(ScreenHeight) / 120.0f, hw, hh,
              PackMenuColour(255, shade, shade, shade), uLeft, vTop, uRight, vBottom, c);
  MenuQuadStates darken;
  // Multiplies the screen by one minus the source: black leaves it unchanged, and the full shade
  // of 155 keeps about 39 percent.
  darken.sourceBlend = platform::BLEND_ZERO;
  darken.destinationBlend = platform::BLEND_INVSRCCOLOR;
  darken.z = 1.0f - kMenuQuadDepth, darken.rhw = kMenuQuadDepth;
  DrawMenuScreenQuad(&shadow, darken, c);
  // Until the opening is over, the gathering ghosts stand in for the caption.
  if (openTimeLeft > 0.0f) return;
  RectCorners(cx, cy, hw, hh, PackMenuColour(255, level, level, level), uLeft, vTop, uRight, vBottom, c);
  MenuQuadStates own;
  own.setBlend = false;
  own.z = 1.0f - kMenuQuadDepth, own.rhw = kMenuQuadDepth;
  DrawMenuScreenQuad(&text.material, own, c);
}
