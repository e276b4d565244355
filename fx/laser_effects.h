// Laser beams: the "Lasers FX" list of live beams (characters' sights,
// scripted beams). Least form: no laser is ever made yet, so the list
// holds nothing and removing does nothing.
#pragma once

#include "fx/fx_framework.h"

class LaserInstance;

class LasersFXList : public QuietFXList {
 public:
  const char* GetName() const override { return "Lasers FX"; }
  // Takes the laser out of the list.
  void RemoveLaser(LaserInstance*) {}
};
