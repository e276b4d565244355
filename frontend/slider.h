// The value widget beside a menu caption: a bar, a filled part that turns
// from white to red as the value rises, and a knob; it slides and fades in
// and out with its panel. The value t runs 0..1; its owner reports
// minimum + (maximum - minimum) x t.
#pragma once

#include "frontend/menu_quad.h"

class Slider {
 public:
  enum State { Opening = 0, Idle = 1, Closing = 2 };

  Slider();
  void GetSize(float* w, float* h) const;
  // The bar starts at `left`.
  void SetPosition(float left, float yPosition);
  void SetValue(float v);
  void Increase();
  void Decrease();
  // Within half the bar's width of its centre (vertically too): the value
  // at px.
  void Click(float px, float py);
  void Open(float d);
  void Close(float d);
  void Draw();

  float x = 0.5f, y = 0.5f;
  float animatedX = 0.5f, animatedY = 0.5f;
  float scaleX = 0.8f, scaleY = 0.8f;
  float width = 0.25f, height = 1.0f / 30.0f;
  float minimum = 0.0f, maximum = 1.0f;
  float t = 0.5f;
  float fade = 0.5f;
  float textureOffsetU = 0.0f;
  float fadeRate = 0.0f, rateX = 0.0f, rateY = 0.0f, animationTimeLeft = 0.0f;
  int state = Idle;

 private:
  MenuQuad knob_;
};

// A key press moves the value by this much.
inline constexpr float kSliderStep = 0.02f;
