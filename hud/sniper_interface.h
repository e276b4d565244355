// The sniper scope overlay while the main view shows the scope camera: a
// green scan-line screen, a frame with a broken cross, a graduated target
// cross and two circles turning opposite ways.
#pragma once

#include "hud/element_2d.h"
#include "hud/hud_interfaces.h"

#include <memory>

// A line between two points of the parent's rectangle, as a textured band.
class LineElem : public Bitmap2D {
 public:
  LineElem(float x1, float y1, float x2, float y2, const Vec4& colour, uint32_t flags);
  void Draw() override;

  float x1, y1, x2, y2;
  float thickness = 0.006666667f;
  Vec4 lineColour;
};

// A square picture turned by its angle, kept square on a 4:3 screen.
class SniperCercle : public Bitmap2D {
 public:
  SniperCercle(const std::string& file, uint32_t flags);
  const char* GetClassName() const override { return "SniperCercle"; }
  void Draw() override;
  float angle = 0.0f;
};

class SniperCadre : public Element2D {
 public:
  SniperCadre();
  const char* GetClassName() const override { return "SniperCadre"; }
  void Draw() override {
    DrawChildren1();
    DrawChildren2();
  }
  LineElem* lines[4] = {};
};

class SniperCible : public Element2D {
 public:
  SniperCible();
  const char* GetClassName() const override { return "SniperCible"; }
  void Draw() override {
    DrawChildren1();
    DrawChildren2();
  }
  LineElem* lines[2] = {};
};

class SniperInterface : public PassiveHudInterface {
 public:
  // The camera whose view the overlay covers.
  static constexpr int kScopeCamera = 17;
  // The time wraps after this many seconds.
  static constexpr float kTimeWrap = 200.0f;
  explicit SniperInterface(std::string name = "SniperInterface");
  void Update(float dt) override;

  float t = 0.0f;
  std::unique_ptr<Bitmap2D> background;
  std::unique_ptr<SniperCadre> frame;
  std::unique_ptr<SniperCible> target;
  std::unique_ptr<SniperCercle> outer;
  std::unique_ptr<SniperCercle> inner;
};
