// The view projection: near and far planes, screen centre and clip
// rectangle of a view, and where its camera stands.
#pragma once

#include "math/frame.h"

struct ViewProjection {
  float nearDistance = 1.0f;
  float farDistance = 1000.0f;
  float centreX = 0.0f, centreY = 0.0f;
  int clipLeft = 0, clipTop = 0, clipRight = 0, clipBottom = 0;
  int kind = 1;  // 1 perspective
  // The camera; its local space is view space.
  Frame frame;

  void SetNear(float d) { nearDistance = d; }
  void SetFar(float d) { farDistance = d; }
  void SetCentre(float x, float y) {
    centreX = x;
    centreY = y;
  }
  void SetClipRect(int left, int top, int right, int bottom) {
    clipLeft = left;
    clipTop = top;
    clipRight = right;
    clipBottom = bottom;
  }
};
