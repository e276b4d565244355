// The mouse cursor of the menus: a picture that follows the mouse with a
// glowing ribbon trailing behind it and a star that now and then flashes
// at its tip. It answers the menus' questions about the mouse and moves
// the cursor onto the item a panel selects.
#pragma once

#include "frontend/menu_quad.h"

struct TrailPoint {
  void Start(float px, float py, float directionX, float directionY, float w, float life);
  void Step();
  void GetEdges(float* e1x, float* e1y, float* e2x, float* e2y) const;

  float normalX = 0.0f, normalY = 1.0f;
  float x = 0.0f, y = 0.0f;
  float lifeLeft = 0.0f;
  float alpha = 1.0f, alphaRate = 0.0f;
  float width = 0.0f, widthRate = 0.0f;
};

class MenuPointer {
 public:
  static constexpr int kTrailCount = 20;
  static constexpr int kRibbonSteps = 150;

  MenuPointer();
  ~MenuPointer();
  MenuPointer(const MenuPointer&) = delete;
  MenuPointer& operator=(const MenuPointer&) = delete;

  void UpdateFromMouse();
  void GetPosition(float* px, float* py) const;
  // Moves the cursor there (the mouse position follows).
  void SetPosition(float px, float py);
  int LeftButton() const;
  int RightButton() const;
  int WheelForward() const;
  int WheelBack() const;
  void Draw();

  float x = 0.0f, y = 0.0f;
  float directionX = 0.0f, directionY = 0.0f;
  float width = 0.0f, height = 0.0f;
  int trailIndex = 0;
  TrailPoint* trail[kTrailCount] = {};
  MenuQuad* sparkle = nullptr;
  double sparkleClock = 1.0;

 private:
  void DrawTrail();
};
