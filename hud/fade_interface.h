// The full-screen fade the scripts start: an untextured black overlay whose
// alpha moves to opaque (0: the screen turns black) or back to clear (1:
// the picture comes back), and stays there.
#pragma once

#include "hud/element_2d.h"
#include "hud/hud_interfaces.h"

#include <memory>

inline constexpr int kFadeToBlack = 0;
inline constexpr int kFadeToClear = 1;

class FadeInterface : public InertHudInterface {
 public:
  explicit FadeInterface(std::string name = "FadeInterface") : InertHudInterface(std::move(name)) {}
  void Update(float dt) override;

  void StartFade(int toClear, float duration);

  std::unique_ptr<Bitmap2D> overlay;  // made on first use
};
