// The HUD numbers; see digit_number.h.
#include "hud/digit_number.h"

#include "hud/hud_fonts.h"
#include "render/material_cache.h"
#include "shell/debug_stream.h"

#include <cstdio>

namespace {

// Shows an integer as a right-aligned row of textured quads. Make checks that the font exists; the
// constructor then acquires one material, builds the quads and derives the largest value and the
// base size. Each Draw splits the value into glyphs from the most significant digit down, then
// places the quads from the right edge leftwards. The automatic variant reloads its value from the
// followed address in Update, before it is drawn.
constexpr uint32_t kDigitMaterialFlags = 0x2010;
constexpr float kCornerUV[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

bool FontExists(const char* fontName, const std::string& element) {
  if (HudFontListInstance && HudFontListInstance->Find(fontName)) return true;
  DebugStream << "HUD number \"" << element << "\": no font \"" << (fontName ? fontName : "") << "\"\n";
  return false;
}

}  // namespace

DigitNumber* DigitNumber::Make(std::string elementName, const char* font, int count, uint32_t flags, int numberMode) {
  if (!FontExists(font, elementName)) return nullptr;
  return new DigitNumber(std::move(elementName), font, count, flags, numberMode);
}

DigitNumberAuto* DigitNumberAuto::Make(std::string elementName, const char* font, int count, uint32_t flags,
                                       int numberMode) {
  if (!FontExists(font, elementName)) return nullptr;
  return new DigitNumberAuto(std::move(elementName), font, count, flags, numberMode);
}

// Only the pointer to the font name is kept, and Draw looks the font up by it again, so the string
// must outlive the element.
DigitNumber::DigitNumber(std::string elementName, const char* font, int count, uint32_t flags, int numberMode)
    : Element2D(std::move(elementName)), mode(numberMode), fontName(font), digitCount(count) {
  const HudFont* hudFont = HudFontListInstance ? HudFontListInstance->Find(font) : nullptr;
  if (MaterialCacheInstance)
    material = MaterialCacheInstance->AcquireMaterial(hudFont ? hudFont->GetTexture() : nullptr,
                                                      flags | kDigitMaterialFlags);
  for (int i = 0; i < digitCount; ++i) {
    Digit& d = digits.emplace_front();
    for (int k = 0; k < 4; ++k) {
      d.quad.vertices[k].uv0 = Vec2{kCornerUV[k][0], kCornerUV[k][1]};
      d.quad.vertices[k].uv1 = Vec2{kCornerUV[k][0], kCornerUV[k][1]};
    }
    // The quads share one material, acquired once above and released once in the destructor.
    d.quad.material = material;
  }
  // Three digits give m = 1000 and a maximum of 999. The count may be at most 9 for the power to
  // fit int32_t.
  int32_t m = 1;
  for (int i = 0; i < digitCount; ++i) m *= 10;
  maximum = m - 1;
  ComputeBaseSize();
}

DigitNumber::~DigitNumber() {
  if (material && MaterialCacheInstance) MaterialCacheInstance->Release(material);
}

void DigitNumber::ComputeBaseSize() {
  const HudFont* font = HudFontListInstance ? HudFontListInstance->Find(fontName) : nullptr;
  float widest = 0.0f, tallest = 0.0f;
  for (int c = '0'; c <= '9'; ++c) {
    float w = 0.0f, h = 0.0f;
    if (font) font->GetLetterSize(c, &w, &h);
    if (w > widest) widest = w;
    if (h > tallest) tallest = h;
  }
  baseHeight = tallest;
  // Room for the widest digit in each place keeps the element's size the same whatever the value.
  baseWidth = float(digitCount) * widest;
}

void DigitNumber::Draw() {
  DrawChildren1();
  uint32_t value = shownValue;
  // A negative number stored by SetValue is huge as unsigned, so it shows as the maximum too.
  if (value > uint32_t(maximum)) value = uint32_t(maximum);
  const bool zero = value == 0;
  const HudFont* font = HudFontListInstance ? HudFontListInstance->Find(fontName) : nullptr;
  // With maximum 999 the divisor starts at 100; 42 then splits into 0, 4, 2, and without
  // kLeadingZeros the first place stays hidden.
  uint32_t divisor = (uint32_t(maximum) + 1) / 10;
  bool shown = false;
  int i = 0;
  for (Digit& d : digits) {
    const uint32_t digit = divisor ? value / divisor : 0;
    if (divisor) value %= divisor;
    divisor /= 10;
    int glyph = -1;
    if (digit != 0 || shown) {
      glyph = '0' + int(digit);
      // Once a digit has been shown, later zeros count: 305 keeps its middle 0.
      shown = true;
    } else if ((mode & kLeadingZeros) || (i == digitCount - 1 && zero)) {
      glyph = '0';
    }
    float w = 0.0f, h = 0.0f;
    if (glyph >= 0 && font) font->SetLetterUV(glyph, d.quad, &w, &h);
    d.relWidth = baseWidth > 0.0f ? w / baseWidth : 0.0f;
    d.relHeight = baseHeight > 0.0f ? h / baseHeight : 0.0f;
    ++i;
  }
  float right = GetAbsLeft() + GetAbsWidth();
  const float bottom = GetAbsTop() + GetAbsHeight();
  const float absW = GetAbsWidth(), absH = GetAbsHeight(), absA = GetAbsAlpha();
  // Walks from the least significant digit. A hidden digit has width 0, so it leaves no gap.
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    Digit& d = *it;
    d.quad.colour.w = absA;
    const float w = absW * d.relWidth, h = absH * d.relHeight;
    d.quad.vertices[0].projected = Vec4{right - w, bottom - h, 0.0f, 0.0f};
    d.quad.vertices[1].projected = Vec4{right, bottom - h, 0.0f, 0.0f};
    d.quad.vertices[2].projected = Vec4{right, bottom, 0.0f, 0.0f};
    d.quad.vertices[3].projected = Vec4{right - w, bottom, 0.0f, 0.0f};
    if (d.quad.material) d.quad.DrawScreenQuad();
    right -= w;
  }
  DrawChildren2();
}

void DigitNumberAuto::Update(float dt) {
  SetValue(followed ? *followed : 0);
  DigitNumber::Update(dt);
}
