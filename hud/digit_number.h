// The HUD's numbers: a right-aligned row of digits drawn with a HUD bitmap
// font, and the variant that follows a value in memory.
#pragma once

#include "hud/element_2d.h"

#include <cstdint>
#include <list>

class DigitNumber : public Element2D {
 public:
  static constexpr int32_t kLeadingZeros = 1;
  // The constructor expects the font to exist; Make refuses (one debug
  // line, null) when the font list lacks it.
  static DigitNumber* Make(std::string name, const char* fontName, int digitCount, uint32_t flags, int mode);
  DigitNumber(std::string name, const char* fontName, int digitCount, uint32_t flags, int mode);
  ~DigitNumber() override;
  const char* GetClassName() const override { return "DigitNumber"; }
  void SetValue(int32_t value) { shownValue = uint32_t(value); }
  void Draw() override;
  void ComputeBaseSize();

  int32_t mode;
  const char* fontName;
  Material* material = nullptr;
  uint32_t shownValue = 0;
  int32_t maximum;
  int32_t digitCount;
  // One quad per digit, the most significant first; each with its size
  // relative to the element (0 x 0 when hidden).
  struct Digit {
    TexturedQuad quad;
    float relWidth = 0.0f, relHeight = 0.0f;
  };
  std::list<Digit> digits;
};

class DigitNumberAuto : public DigitNumber {
 public:
  static DigitNumberAuto* Make(std::string name, const char* fontName, int digitCount, uint32_t flags, int mode);
  using DigitNumber::DigitNumber;
  const char* GetClassName() const override { return "DigitNumberAuto"; }
  void Update(float dt) override;

  const int32_t* followed = nullptr;  // not owned; null shows 0
};
