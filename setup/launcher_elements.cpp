// Elements of the launcher window and their layout. The mask paints each
// button and check box in its own colour and each slider as a run of 101
// colours along its travel, so the colour under the mouse is the position.
#include "setup/launcher_elements.h"

#include "setup/launcher_config.h"
#include "setup/launcher_displays.h"
#include "setup/launcher_frame.h"

#include <cmath>

// Holds the window's buttons, check boxes and sliders, creates them from fixed layout tables and
// draws them from their current state. LayoutElements fills the lists once the bitmaps can be
// fetched, and ApplySettingsToElements then copies the settings into them. Each element carries
// the mask colour that identifies it under the mouse; a slider owns a range of colours and reads
// its position from the one that was hit. Adding an element shifts its list, so pointers from the
// Find functions are for short use only.
LauncherElementLists LauncherElements;

void LauncherButton::DrawHighlighted() {
  if (!highlighted) return;
  // After a reset to 0.2, two draws bring the timer to 0.05 and then below zero, so the picture
  // changes on every second draw.
  pulseTimer -= 0.15f;
  if (pulseTimer <= 0.0f) {
    pulseFrame += pulseStep;
    // Running past an end clamps the frame and turns the direction, so each end picture is held
    // for two steps: 0, 1, 2, 2, 1, 0, 0, 1.
    if (pulseFrame > 2) {
      pulseFrame = 2;
      pulseStep = -1;
    } else if (pulseFrame < 0) {
      pulseFrame = 0;
      pulseStep = 1;
    }
    pulseTimer = 0.2f;
  }
  // Buttons with a single bitmap have null in the other slots and keep showing the first one while
  // the pulse runs.
  const LauncherBitmap* image = images[pulseFrame] ? images[pulseFrame] : images[0];
  if (image) BlitLauncherBitmap(*image, x, y);
}

// A box that is neither hovered nor checked has no image and draws nothing.
void LauncherCheckBox::Draw() {
  const LauncherBitmap* image = nullptr;
  if (highlighted)
    image = checked ? hoveredCheckedImage : hoveredImage;
  else if (checked)
    image = checkedImage;
  if (image) BlitLauncherBitmap(*image, x, y);
}

void LauncherSlider::SetFromValue(int value, int maximum) {
  // An empty mode list arrives here as maximum 0 and would otherwise divide by zero.
  if (maximum == 0) {
    position = 0;
    return;
  }
  double p = value * 100.0 / maximum;
  // The fraction is cut off, and ValueFor rounds up to undo that: mode 1 of 3 gives 33, and 33 * 3
  // * 0.01 = 0.99 goes back to 1. A volume of 100 is held as position 99, but the setting itself
  // is not touched.
  int v = p >= 99.0 ? 99 : (p <= 0.0 ? 0 : static_cast<int>(p));
  position = v;
}

void LauncherSlider::SetFromMaskColor(uint32_t colour) {
  // The colour must come from this slider's own range: 0xFF0032 on the resolution slider, with
  // base 0xFF000A, is position 40.
  position = static_cast<int>(colour - baseColor);
}

// Both products use the single-precision 0.01, which lies just below 0.01,
// widened to double: 25 % of 12 frames is frame 2, not 3.
static const double kHundredth = static_cast<double>(0.01f);

int LauncherSlider::ValueFor(int maximum) const {
  // Rounding up makes good the slightly low factor: position 70 of 100 comes out just below 70 and
  // would be cut to 69.
  return static_cast<int>(std::ceil(static_cast<double>(position) * maximum * kHundredth));
}

void LauncherSlider::Draw() {
  // The mask can yield position 100, so drawing lowers the stored position to 99, which is still
  // the last of 12 frames: 11.88 is cut to 11.
  if (position < 0) position = 0;
  if (position > 99) position = 99;
  int frame = static_cast<int>(static_cast<double>(frameCount) * position * kHundredth);
  // The frames lie side by side in one bitmap, so the frame number times the frame width is the
  // first column to copy.
  if (image) BlitBitmapColumns(*image, frame * frameWidth, frameWidth, x, y);
}

void AddButton(int id, int x, int y, uint32_t maskColor, const LauncherBitmap* image0,
               const LauncherBitmap* image1, const LauncherBitmap* image2) {
  LauncherButton b;
  b.id = id;
  b.x = x;
  b.y = y;
  b.maskColor = maskColor;
  b.images[0] = image0;
  b.images[1] = image1;
  b.images[2] = image2;
  LauncherElements.buttons.insert(LauncherElements.buttons.begin(), b);
}

void AddCheckBox(int id, int x, int y, uint32_t maskColor, const LauncherBitmap* hovered,
                 const LauncherBitmap* checked, const LauncherBitmap* hoveredChecked) {
  LauncherCheckBox b;
  b.id = id;
  b.x = x;
  b.y = y;
  b.maskColor = maskColor;
  b.hoveredImage = hovered;
  b.checkedImage = checked;
  b.hoveredCheckedImage = hoveredChecked;
  LauncherElements.checkBoxes.insert(LauncherElements.checkBoxes.begin(), b);
}

void AddSlider(int id, int x, int y, int frameCount, uint32_t baseColor, uint32_t topColor,
               const LauncherBitmap* image) {
  LauncherSlider s;
  s.id = id;
  s.x = x;
  s.y = y;
  s.frameCount = frameCount;
  s.baseColor = baseColor;
  s.topColor = topColor;
  s.image = image;
  // Guards the division and the null image; the frame size then keeps its initial value.
  if (image && frameCount > 0) {
    s.frameWidth = image->width / frameCount;
    s.frameHeight = image->height;
  }
  LauncherElements.sliders.insert(LauncherElements.sliders.begin(), s);
}

template <typename T>
static T* FindIn(std::vector<T>& list, int id) {
  for (T& e : list)
    if (e.id == id) return &e;
  return nullptr;
}

LauncherButton* FindButton(int id) { return FindIn(LauncherElements.buttons, id); }
LauncherCheckBox* FindCheckBox(int id) { return FindIn(LauncherElements.checkBoxes, id); }
LauncherSlider* FindSlider(int id) { return FindIn(LauncherElements.sliders, id); }

void ClearHighlights() {
  for (auto& b : LauncherElements.buttons) b.highlighted = 0;
  for (auto& b : LauncherElements.checkBoxes) b.highlighted = 0;
  for (auto& s : LauncherElements.sliders) s.highlighted = 0;
}

namespace {

struct ButtonLayout {
  int id, x, y;
  uint32_t mask;
  int images[3];  // 0 = none
};
// LayoutElements takes the first two rows and the last two in separate passes, so the order and
// number of rows matter.
constexpr ButtonLayout kButtons[] = {
    {kQuitButton, 129, 377, 0xFFFF00, {138, 0, 0}},
    {kLaunchButton, 396, 292, 0xFF0000, {145, 216, 217}},
    {kNextAdapterButton, 420, 225, 0x00FEFF, {176, 0, 0}},
    {kPreviousAdapterButton, 400, 225, 0x00FFFF, {177, 0, 0}},
};

struct CheckBoxLayout {
  int id, x, y;
  uint32_t mask;
  int hovered, checked, hoveredChecked;
};
constexpr CheckBoxLayout kCheckBoxes[] = {
    {kSoundLowBox, 77, 123, 0x0000FC, 163, 162, 164},
    {kSoundMediumBox, 21, 92, 0x0000FD, 168, 170, 169},
    {kSoundHighBox, 77, 57, 0x0000FE, 172, 174, 173},
    {kSpeakerFlipBox, 117, 221, 0x0000FF, 165, 167, 166},
};

struct SliderLayout {
  int id, x, y;
  uint32_t base;
  int image;
};
constexpr int kSliderFrames = 12;
constexpr uint32_t kSliderRange = 100;
// The mask ranges must not meet: general volume covers 0x00FF00 to 0x00FF64 and music starts at
// 0x01FF00. The resolution range starts above 0xFF0000, which is the Launch button's colour.
constexpr SliderLayout kSliders[] = {
    {kResolutionSlider, 311, 377, 0xFF000A, 188}, {kGeneralVolumeSlider, 68, 267, 0x00FF00, 180},
    {kVoiceVolumeSlider, 327, 209, 0x03FF00, 187}, {kSfxVolumeSlider, 382, 155, 0x02FF00, 184},
    {kMusicVolumeSlider, 389, 90, 0x01FF00, 183},
};

}  // namespace

bool LayoutElements() {
  // Id 0 means no image and is no error. A bitmap that can't be found clears `ok`, but the layout
  // still runs to its end and reports the failure once.
  auto bitmap = [](int id, bool& ok) -> const LauncherBitmap* {
    if (id == 0) return nullptr;
    const LauncherBitmap* b = GetLauncherBitmap(id);
    if (!b) ok = false;
    return b;
  };
  bool ok = true;
  // Created in the order of the window's layout: Quit, Launch, the four
  // boxes, the adapter arrows, the five sliders.
  for (int i = 0; i < 2; ++i) {
    const ButtonLayout& b = kButtons[i];
    AddButton(b.id, b.x, b.y, b.mask, bitmap(b.images[0], ok), bitmap(b.images[1], ok), bitmap(b.images[2], ok));
  }
  for (const CheckBoxLayout& c : kCheckBoxes)
    AddCheckBox(c.id, c.x, c.y, c.mask, bitmap(c.hovered, ok), bitmap(c.checked, ok), bitmap(c.hoveredChecked, ok));
  for (int i = 2; i < 4; ++i) {
    const ButtonLayout& b = kButtons[i];
    AddButton(b.id, b.x, b.y, b.mask, bitmap(b.images[0], ok), nullptr, nullptr);
  }
  for (const SliderLayout& s : kSliders)
    AddSlider(s.id, s.x, s.y, kSliderFrames, s.base, s.base + kSliderRange, bitmap(s.image, ok));
  return ok;
}

void ApplySettingsToElements() {
  const ConfigSettingsRecord& c = ConfigSettings;
  // A quality outside 1 to 3 leaves the three boxes as they were.
  if (c.soundQuality >= 1 && c.soundQuality <= 3) {
    const int boxes[3] = {kSoundLowBox, kSoundMediumBox, kSoundHighBox};
    for (int i = 0; i < 3; ++i)
      if (LauncherCheckBox* b = FindCheckBox(boxes[i])) b->checked = (i + 1 == c.soundQuality) ? 1 : 0;
  }
  if (LauncherCheckBox* b = FindCheckBox(kSpeakerFlipBox)) b->checked = c.speakerFlip != 0 ? 1 : 0;
  // The slider shows the mode's place in the list, not its size, so the mode list must be built
  // before this runs.
  if (LauncherSlider* s = FindSlider(kResolutionSlider))
    s->SetFromValue(IndexOfMode(c.resolutionWidth, c.resolutionHeight),
                    static_cast<int>(LauncherModes.entries.size()));
  const std::pair<int, int> volumes[] = {{kGeneralVolumeSlider, c.generalVolume},
                                         {kVoiceVolumeSlider, c.voiceVolume},
                                         {kSfxVolumeSlider, c.sfxVolume},
                                         {kMusicVolumeSlider, c.cdVolume}};
  for (const auto& [id, value] : volumes)
    if (LauncherSlider* s = FindSlider(id)) s->SetFromValue(value, 100);
}
