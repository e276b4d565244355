// The credits' moving background: a grid of 46 x 33 screen points whose
// texture coordinates look down a tube with rippled walls, drawn as two
// layers (the wall picture, then a second picture added over it) with a
// brightness that falls with depth and darkens the band under the roll.
#pragma once

#include <memory>

class MenuElement;

class ScreenGridEffect {
 public:
  static constexpr int kColumns = 46, kRows = 33;  // vertices

  struct GridVertex {
    float wallU, wallV, layerU, layerV;
    float x, y;  // screen fractions, then pixels after Update
    float brightness[4];
  };

  // Both pictures are owned; either may be null (drawn without a texture).
  ScreenGridEffect(std::unique_ptr<MenuElement> wall, std::unique_ptr<MenuElement> layer);
  ~ScreenGridEffect();

  // Computes every vertex for clock time t (seconds) and advances the
  // scroll by the frame time.
  void Update(double t, float frameTime);
  // Update, then the two layers.
  void Draw(double t, float frameTime);

  const GridVertex& At(int column, int row) const { return grid_[row * kColumns + column]; }
  float scroll() const { return scroll_; }

 private:
  void DrawLayer(bool layer);

  std::unique_ptr<MenuElement> wall_, layer_;
  GridVertex grid_[kColumns * kRows] = {};
  float scroll_ = 0.0f;
};
