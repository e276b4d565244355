// The gamma ramp; see gamma_ramp.h.
#include "view/gamma_ramp.h"

#include "shell/directx/directdraw_window.h"
#include "shell/directx/directx_lists.h"
#include "shell/directx/display_startup.h"

#include <cmath>

// Builds the 256-entry curves of each colour from a gamma setting and exchanges whole ramps with
// the display. SaveDisplayGammaRamp has to come before the first SetGamma, or the ramp kept for
// RestoreGammaRamp would be the game's own.
platform::GammaRamp GammaRamp{};
platform::GammaRamp SavedGammaRamp{};
bool GammaRampSaved = false;

namespace {

constexpr float kInverse255 = 0.003921569f;
constexpr double kRampTop = 65535.0;

bool DisplayHasGammaRamp() {
  return Zentrik::DDrawObject && Zentrik::CurrentDriverRecord &&
         (Zentrik::CurrentDriverRecord->hardwareCaps.caps2 & platform::DDCAPS2_PRIMARYGAMMA) != 0;
}

// A setting of 0 or below would make the curve's power 1/0.
float UsableGamma(float value) {
  // Tested first because every comparison with NaN is false, so it would slip through both limits
  // below.
  if (std::isnan(value)) return 1.0f;
  return value < kGammaLowest ? kGammaLowest : value > kGammaHighest ? kGammaHighest : value;
}

void FillCurve(uint16_t* table, float gamma) {
  const double power = 1.0 / UsableGamma(gamma);
  for (int i = 0; i < 256; ++i) {
    const float x = static_cast<float>(i) * kInverse255;
    const double v = std::pow(static_cast<double>(x), power) * kRampTop;
    // The fraction is cut off: with gamma 2.0 the power is 0.5, and entry 64 gives 0.251, then
    // 0.501, stored as 32831. The cap keeps rounding near entry 255 from passing 65535.
    table[i] = static_cast<uint16_t>(v >= kRampTop ? kRampTop : v);
  }
}

}  // namespace

void SaveDisplayGammaRamp() {
  if (GammaRampSaved || !DisplayHasGammaRamp()) return;
  // A failed read leaves the flag unset, so a later call tries again.
  if (Zentrik::DDrawObject->GetGammaRamp(&SavedGammaRamp) == platform::DD_OK) GammaRampSaved = true;
}

void SetGamma(float first, float second, float third) {
  FillCurve(GammaRamp.red, first);
  FillCurve(GammaRamp.blue, second);
  FillCurve(GammaRamp.green, third);
  if (DisplayHasGammaRamp()) Zentrik::DDrawObject->SetGammaRamp(GammaRamp);
}

void RestoreGammaRamp() {
  if (!GammaRampSaved || !DisplayHasGammaRamp()) return;
  if (!Zentrik::GameWindowObject().TestCooperativeLevel()) return;
  Zentrik::DDrawObject->SetGammaRamp(SavedGammaRamp);
}
