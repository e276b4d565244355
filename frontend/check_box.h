// The on/off widget beside a menu caption: a box that slides and fades in
// and out with its panel and a cross that fades in when checked and out
// when unchecked.
#pragma once

#include "frontend/menu_quad.h"

class CheckBox {
 public:
  enum State { Opening = 0, Idle = 1, Closing = 2, Checking = 3, Unchecking = 4 };

  CheckBox();
  // Ignored while an animation runs.
  void SetChecked(int value);
  // Toggles when (px, py) is within half the box's width of its centre.
  void Click(float px, float py);
  void Open(float d);
  void Close(float d);
  void Draw();

  float x = 0.5f, y = 0.5f;
  float animatedX = 0.5f, animatedY = 0.5f;
  float scaleX = 0.8f, scaleY = 0.8f;
  float width = 0.045f, height = 0.045f;
  int checked = 0;
  float fade = 1.0f, fadeRate = 0.0f;
  float rateX = 0.0f, rateY = 0.0f;
  float animationTimeLeft = 0.0f;
  int state = Idle;

 private:
  MenuQuad box_, cross_;
};

// The drawn size of the box and the cross, whatever the pictures' size.
inline constexpr float kCheckBoxDrawnSize = 0.045f;
