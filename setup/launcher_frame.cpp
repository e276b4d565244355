// Frame buffer, bitmaps and mask of the launcher's window. Every picture is
// converted once to 32-bit pixels; the frame is recomposed for every paint.
#include "setup/launcher_frame.h"

#include "setup/launcher_displays.h"
#include "setup/launcher_elements.h"
#include "setup/launcher_pixels.h"
#include "setup/launcher_resources.h"
#include "setup/launcher_sparks.h"
#include "setup/launcher_text_lines.h"

#include <algorithm>

// Holds the one global frame state and builds each picture in software. CreateFrameBuffer has to
// succeed first, since it sets the width and height that the blits and the hit test clip against.
// ComposeFrame then copies the background into the frame and lays the elements, sparks and texts
// over it. The mask is never drawn: its colours tell HitTestMask which element lies under a point,
// and its key colour marks what BuildWindowRegion leaves out of the window's shape.
LauncherFrameState LauncherFrame;

bool LoadBitmapPixels(int resourceId, int& width, int& height, std::vector<uint32_t>& pixels) {
  return DecodeLauncherBitmap(resourceId, width, height, pixels);
}

bool CreateFrameBuffer(std::string* error) {
  LauncherFrameState& f = LauncherFrame;
  // Resetting the state also empties the bitmap cache, so pointers that GetLauncherBitmap returned
  // earlier are no longer valid.
  f = LauncherFrameState{};
  int w = 0, h = 0;
  auto missing = [&](int id) {
    if (error) *error = "Bitmap not found in ressource";
    (void)id;
    return false;
  };
  if (!LoadBitmapPixels(kBackgroundBitmap, w, h, f.background)) return missing(kBackgroundBitmap);
  f.width = w;
  f.height = h;
  int mw = 0, mh = 0;
  if (!LoadBitmapPixels(kMaskBitmap, mw, mh, f.mask)) return missing(kMaskBitmap);
  // The mask is indexed with the frame's width and height, so a mask of another size would be read
  // at the wrong pixels.
  if (mw != w || mh != h) {
    if (error) *error = "The window mask and background differ in size";
    return false;
  }
  f.frame.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
  if (!LoadBitmapPixels(kFontBitmap, f.fontWidth, f.fontHeight, f.font)) return missing(kFontBitmap);
  CreateTextLines(kTextPanelWidth, kTextPanelHeight, kGlyphWidth, kGlyphHeight);
  SpawnBurstSpark(-1);
  SpawnStreamSpark(-1);
  FreeModes();
  FreeAdapters();
  LauncherElements = LauncherElementLists{};
  return true;
}

void ReleaseLauncherUI() {
  LauncherFrame = LauncherFrameState{};
  FreeSparks();
  FreeTextLines();
  LauncherElements = LauncherElementLists{};
  FreeAdapters();
  FreeModes();
}

LauncherBitmap* GetLauncherBitmap(int resourceId) {
  for (auto& b : LauncherFrame.cache)
    if (b->resourceId == resourceId) return b.get();
  auto b = std::make_unique<LauncherBitmap>();
  b->resourceId = resourceId;
  if (!LoadBitmapPixels(resourceId, b->width, b->height, b->pixels)) return nullptr;
  // The cache owns each bitmap through a unique_ptr, so inserting at the front moves only pointers
  // and the addresses already given out stay valid. A failed load is not cached; the next request
  // tries again.
  LauncherFrame.cache.insert(LauncherFrame.cache.begin(), std::move(b));
  return LauncherFrame.cache.front().get();
}

void BlitBitmapColumns(const LauncherBitmap& bitmap, int firstColumn, int columnCount, int x, int y) {
  LauncherFrameState& f = LauncherFrame;
  // Only what lies inside both the bitmap and the frame is copied.
  int c0 = std::max(firstColumn, 0);
  int c1 = std::min(firstColumn + columnCount, bitmap.width);
  for (int row = 0; row < bitmap.height; ++row) {
    int fy = y + row;
    if (fy < 0 || fy >= f.height) continue;
    for (int col = c0; col < c1; ++col) {
      // The target is counted from firstColumn, not from the clipped c0, so clipping never shifts
      // the picture. With firstColumn -2 and x 10, column 0 lands at 12.
      int fx = x + (col - firstColumn);
      if (fx < 0 || fx >= f.width) continue;
      f.frame[static_cast<size_t>(fy) * f.width + fx] = bitmap.pixels[static_cast<size_t>(row) * bitmap.width + col];
    }
  }
}

void BlitLauncherBitmap(const LauncherBitmap& bitmap, int x, int y) {
  BlitBitmapColumns(bitmap, 0, bitmap.width, x, y);
}

uint32_t MaskColorAt(int x, int y) {
  const LauncherFrameState& f = LauncherFrame;
  if (x < 0 || y < 0 || x >= f.width || y >= f.height) return kKeyColour;
  return f.mask[static_cast<size_t>(y) * f.width + x];
}

int HitTestMask(int x, int y) {
  const LauncherFrameState& f = LauncherFrame;
  if (x < 0 || y < 0 || x >= f.width || y >= f.height) return 1;
  uint32_t c = MaskColorAt(x, y);
  if (c == kKeyColour) return 1;
  // Buttons and check boxes match one exact colour and are tested first, so they win over a slider
  // whose colour range also holds that colour.
  for (const LauncherButton& b : LauncherElements.buttons)
    if (b.maskColor == c) return b.id;
  for (const LauncherCheckBox& b : LauncherElements.checkBoxes)
    if (b.maskColor == c) return b.id;
  for (const LauncherSlider& s : LauncherElements.sliders)
    if (s.ContainsColor(c)) return s.id;
  return 2;
}

std::vector<uint8_t> BuildWindowRegion() {
  const LauncherFrameState& f = LauncherFrame;
  std::vector<uint8_t> shape(f.mask.size(), 0);
  for (size_t i = 0; i < f.mask.size(); ++i) shape[i] = f.mask[i] != kKeyColour;
  return shape;
}

void GetFrameSize(int& width, int& height) {
  width = LauncherFrame.width;
  height = LauncherFrame.height;
}

void ComposeFrame() {
  LauncherFrameState& f = LauncherFrame;
  // The sparks and texts are added to the pixels below them, so without a fresh background they
  // would grow brighter with every paint. Both buffers hold width times height pixels.
  std::copy(f.background.begin(), f.background.end(), f.frame.begin());
  for (LauncherButton& b : LauncherElements.buttons) b.DrawHighlighted();
  for (LauncherCheckBox& b : LauncherElements.checkBoxes) b.Draw();
  for (LauncherSlider& s : LauncherElements.sliders) s.Draw();
  DrawSparks();
  DrawTextLines();
}
