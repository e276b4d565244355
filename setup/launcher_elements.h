// The launcher window's elements: buttons, check boxes and sliders, their
// layout on the mask, their drawing and their link to the settings.
#pragma once

#include <cstdint>
#include <vector>

struct LauncherBitmap;

// Element ids, as the mask's hit test reports them.
enum LauncherElementId : int {
  kHitOutside = 1,
  kHitBody = 2,
  kQuitButton = 3,
  kLaunchButton = 4,
  kSpeakerFlipBox = 5,
  kSoundLowBox = 8,
  kSoundMediumBox = 9,
  kSoundHighBox = 10,
  kNextAdapterButton = 11,
  kPreviousAdapterButton = 12,
  kResolutionSlider = 13,
  kGeneralVolumeSlider = 14,
  kVoiceVolumeSlider = 15,
  kSfxVolumeSlider = 16,
  kMusicVolumeSlider = 17,
};

struct LauncherButton {
  int id = 0;
  int x = 0, y = 0;
  uint32_t maskColor = 0;
  int highlighted = 0;
  const LauncherBitmap* images[3] = {nullptr, nullptr, nullptr};
  float pulseTimer = 0.2f;
  int pulseFrame = 0;
  int pulseStep = 1;
  void DrawHighlighted();
};

struct LauncherCheckBox {
  int id = 0;
  int x = 0, y = 0;
  uint32_t maskColor = 0;
  int highlighted = 0;
  int checked = 0;
  const LauncherBitmap* hoveredImage = nullptr;
  const LauncherBitmap* checkedImage = nullptr;
  const LauncherBitmap* hoveredCheckedImage = nullptr;
  void Draw();
};

struct LauncherSlider {
  int id = 0;
  int x = 0, y = 0;
  uint32_t baseColor = 0;
  uint32_t topColor = 0;
  int position = 0;
  int frameWidth = 0;
  int frameHeight = 0;
  int frameCount = 0;
  int highlighted = 0;
  const LauncherBitmap* image = nullptr;
  void SetFromValue(int value, int maximum);
  void SetFromMaskColor(uint32_t colour);
  int ValueFor(int maximum) const;
  bool ContainsColor(uint32_t colour) const { return baseColor <= colour && colour <= topColor; }
  void Draw();
};

struct LauncherElementLists {
  std::vector<LauncherButton> buttons;  // newest first
  std::vector<LauncherCheckBox> checkBoxes;
  std::vector<LauncherSlider> sliders;
};

extern LauncherElementLists LauncherElements;

void AddButton(int id, int x, int y, uint32_t maskColor, const LauncherBitmap* image0,
               const LauncherBitmap* image1, const LauncherBitmap* image2);
void AddCheckBox(int id, int x, int y, uint32_t maskColor, const LauncherBitmap* hovered,
                 const LauncherBitmap* checked, const LauncherBitmap* hoveredChecked);
void AddSlider(int id, int x, int y, int frameCount, uint32_t baseColor, uint32_t topColor,
               const LauncherBitmap* image);
LauncherButton* FindButton(int id);
LauncherCheckBox* FindCheckBox(int id);
LauncherSlider* FindSlider(int id);
void ClearHighlights();

// Creates every element of the window. False when a bitmap is missing.
bool LayoutElements();
// Shows the current settings on the elements.
void ApplySettingsToElements();
