// The HUD's vertical gauge: a frame picture and a fill picture that grows
// upwards from the frame's bottom edge with the value (eased over 0.5 s).
#pragma once

#include "hud/element_2d.h"

#include <cstdint>
#include <memory>

class VertBarre : public Bitmap2D {
 public:
  VertBarre(std::string name, const std::string& directory, const std::string& frameFile, uint32_t frameFlags,
            const std::string& fillFile, uint32_t fillFlags, float maximum, float minimum);
  const char* GetClassName() const override { return "VertBarre"; }
  // Clamps into [minimum, maximum]; a new target starts a 0.5 s ease-in.
  void SetValue(float value);
  void Update(float dt) override;
  void Draw() override;
  // The filled part, 0..1 (full at the maximum when it equals the minimum).
  float FillFraction() const;

  std::unique_ptr<Bitmap2D> fill;
  float displayed, maximum, minimum;
  int32_t animating = 0;
  float start = 0.0f, target = 0.0f, timeLeft = 0.0f;
};
