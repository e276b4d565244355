// The clickable "back" picture in a panel's corner; while the pointer is
// over it a second picture pulses on top.
#pragma once

#include "frontend/menu_quad.h"

class BackButton {
 public:
  BackButton();
  void Reset();
  // The first back picture's size times the scale (0 without the picture).
  void GetSize(float* w, float* h) const;
  int Contains(float px, float py) const;
  void Open(float d);
  void Close(float d);
  void Draw();

  float x = 0.5f, y = 0.5f;
  float scaleX = 1.0f, scaleY = 1.0f;
  float fade = 1.0f, fadeRate = 0.0f, fadeTimeLeft = 0.0f;
  int hovered = 0;

 private:
  MenuQuad button_, highlight_;
};
