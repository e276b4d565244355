// The crosshair: a picture the laser-sight step places on the aim point in
// each frame it runs; it shows only in frames in which it was placed.
#pragma once

#include "hud/element_2d.h"
#include "hud/hud_interfaces.h"

#include <memory>

struct Vec3;

class CursorInterface : public InertHudInterface {
 public:
  explicit CursorInterface(std::string name);
  void Update(float dt) override;

  // Projects the world point through CurrentViewProjection onto the
  // crosshair; hides it when the point lies nearer than the near distance.
  static void PlaceOnAimPoint(const Vec3& world);

  std::unique_ptr<Bitmap2D> crosshair;
};

// The level's crosshair (null before the first level and after release).
extern CursorInterface* CursorInterfaceInstance;
