// The launcher's software frame: background, mask, frame buffer and font
// sheet, the bitmap cache, hit testing on the mask, the window's shape and
// the composition of one picture.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct LauncherBitmap {
  int resourceId = 0;
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
};

struct LauncherFrameState {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> background;
  std::vector<uint32_t> mask;
  std::vector<uint32_t> frame;
  int fontWidth = 0;
  int fontHeight = 0;
  std::vector<uint32_t> font;
  std::vector<std::unique_ptr<LauncherBitmap>> cache;  // newest first
};

extern LauncherFrameState LauncherFrame;

// Resource ids of the frame's own pictures.
constexpr int kBackgroundBitmap = 136;
constexpr int kMaskBitmap = 146;
constexpr int kFontBitmap = 144;

// Loads the pictures, makes the frame buffer, the text lines and the sparks.
// False (with the reason) when a bitmap is missing.
bool CreateFrameBuffer(std::string* error);
// Frees everything the frame, the elements and the lists hold.
void ReleaseLauncherUI();

bool LoadBitmapPixels(int resourceId, int& width, int& height, std::vector<uint32_t>& pixels);
// The cached bitmap of that id, loading it on first use; null when missing.
LauncherBitmap* GetLauncherBitmap(int resourceId);
void BlitLauncherBitmap(const LauncherBitmap& bitmap, int x, int y);
void BlitBitmapColumns(const LauncherBitmap& bitmap, int firstColumn, int columnCount, int x, int y);

// Element id under a point (1 outside, 2 the body).
int HitTestMask(int x, int y);
uint32_t MaskColorAt(int x, int y);
// The window's shape: one byte per pixel, 1 where the mask is not the key.
std::vector<uint8_t> BuildWindowRegion();
void GetFrameSize(int& width, int& height);
// Composes the frame: background, elements, sparks, texts.
void ComposeFrame();
