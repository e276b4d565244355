// A text turned into pictures the 3D device draws: the typesetting library
// draws the text into 256 x 256 "TextMap" textures (pieces), and each row
// is drawn as a textured screen quad. The HUD layout scrolls the rows as a
// ticker or stacks them as centred subtitle lines with appear and leave
// effects; the block layout renders a text block into a texture sized to
// fit (going on in further ones past 256 pixels), for the menus to draw
// themselves.
#pragma once

#include "image/texture/texture.h"
#include "platform/fonts.h"
#include "render/material.h"

#include <cstdint>
#include <memory>
#include <string>

// One TextMap texture of a box and the rows it holds.
struct TextPiece {
  static constexpr int kMaxRows = 12;
  Material material;
  Texture texture;
  int rowHalfWidth[kMaxRows] = {};
  int rowFollowsSpace[kMaxRows] = {};
  int rowX[kMaxRows] = {};
  int rowY[kMaxRows] = {};
  int rowRect[4] = {};
  int rowCount = 0;
  // Block layout: the texture's size and the pixel rectangle its rows cover.
  int blockWidth = 0, blockHeight = 0;
  int extentLeft = 0, extentTop = 0, extentRight = 0, extentBottom = 0;
  std::unique_ptr<TextPiece> next;
};

// The effect bits of TextBox::Animate.
inline constexpr uint32_t kEffectLeave = 0x1;
inline constexpr uint32_t kEffectAlpha = 0x10;
inline constexpr uint32_t kEffectScale = 0x100;
inline constexpr uint32_t kEffectSlideX = 0x1000;
inline constexpr uint32_t kEffectSlideY = 0x10000;
inline constexpr uint32_t kEffectStretchX = 0x100000;
inline constexpr uint32_t kEffectStretchY = 0x1000000;
inline constexpr uint32_t kEffectEcho = 0x10000000;
// What Animate reports: an appear still moving 0, done 4; a leave the reverse.
inline constexpr int kAnimateMoving = 0, kAnimateDone = 4;

// One channel of a colour: 0 red (bits 16-23), 1 green, 2 blue, any
// other index alpha (bits 24-31).
inline uint32_t Color32Channel(uint32_t colour, int index) {
  switch (index) {
    case 0: return (colour >> 16) & 0xFF;
    case 1: return (colour >> 8) & 0xFF;
    case 2: return colour & 0xFF;
    default: return colour >> 24;
  }
}

class TextBox {
 public:
  static constexpr int kMaxLines = 130;
  static constexpr int kTextureSize = 256;

  TextBox();
  virtual ~TextBox();
  TextBox(const TextBox&) = delete;
  TextBox& operator=(const TextBox&) = delete;

  void Reset();
  void ClearLines();
  // HUD layout; the box height in pixels (line height x line count).
  int Layout(const std::string& text, platform::Font* font, uint32_t gdiColour, bool fresh);
  // Block layout; line height 0 means ScreenWidth / 40.
  void SetText(const std::string& text, platform::Font* font, uint32_t gdiColour, int lineHeight);
  void GetXExtent(float* left, float* right) const;
  void GetYExtent(float* top, float* bottom) const;
  void PushUp(int pixels);
  // The screen rectangle the placed rows cover (their centres, half widths
  // and half the line height; the effects' offsets aside), in pixels.
  void PlacedRowsExtent(int* left, int* top, int* right, int* bottom) const;

  void DrawStatic();
  int Scroll(int step);
  int ScrollFade(int step);
  int Animate(uint32_t mask);
  void DrawBand(int8_t percent, Material* material);
  void DrawBandFull(Material* material);

  static int TextureSide(int n);

  // Read by the text manager and the tests.
  int pieceCount = 0;
  int totalWidth = 0;
  int placed = 0;
  int drawnWithoutShadow = 0;
  uint16_t alphaState = 0, scaleState = 0, slideXState = 0, slideYState = 0, stretchXState = 0, stretchYState = 0;
  int slideX = 0, slideY = 0;
  int spaceWidth = 0;
  int lineHeight = 0;
  int textLeft = 0, textTop = 0, textRight = 255, textBottom = 255;
  float textureRightFraction = 0.0f, lineHeightFraction = 0.0f;
  int maxHalfLineWidth = 0;
  int lineCount = 0;
  int lineHalfWidth[kMaxLines + 1] = {};
  int rowsPerLine[kMaxLines + 1] = {};
  int alpha = 255;
  float scale = 0.0f, yStretch = 5.0f, xStretch = 5.0f;
  float halfLineHeight = 0.0f, baseline = 0.0f;
  int tickerPosition = 0;
  float shadowOffset = 0.0f;
  int pushUp = 0;
  int extentLeft = 0, extentTop = 0, extentRight = 0, extentBottom = 0;
  // The block layout's texture; rows that pass its 256 pixels go on in
  // further pieces (pieces()), each with its own size and extent.
  Texture blockTexture;
  int blockWidth = 0, blockHeight = 0;

  TextPiece* pieces() const { return pieces_.get(); }

 private:
  void RenderRows(const std::string& text, platform::Font* font);
  void RenderBlock(const std::string& text, platform::Font* font);
  void PlaceLines();
  void MoveRowsUp(int pixels);
  void DrawQuad(const TextPiece& piece, int row, float x, float y, float halfWidth, float halfHeight, int alpha);
  void DrawRows(float xStretchNow, float yStretchNow, float scaleNow, int alphaNow);

  std::unique_ptr<TextPiece> pieces_;
  uint32_t colour_ = 0xFFFFFF;
};
