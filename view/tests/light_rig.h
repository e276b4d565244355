// The light tests' world: level lights placed in code with their box tree,
// a light group object, a default view at the world origin looking along
// +z (near 1, far 32000), and a frame time of 0.05 s.
#pragma once

#include "math/vec.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

struct Light;

class LightRig : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A level light at `position` with diffuse colour `colour`; returns its
  // index. The box tree is rebuilt unless `rebuild` is false.
  int AddLevelLight(const Vec3& position, const Vec4& colour, uint32_t kind, float a0, float a1,
                    float a2 = 0.0f, bool rebuild = true);
  static void RebuildLightTree();
  // The renderer's draw lights now.
  static std::vector<const Light*> DrawLights();
};
