// What the drawing benchmarks draw through: the fake device in counting
// mode (its states kept, every call only counted, no vertex copied), the
// material states on it, and a renderer bound to the global batch. Made
// once per program and never destroyed.
#pragma once

#include "platform/fake/fake_display.h"
#include "platform/fake/fake_platform.h"
#include "render/material_states.h"
#include "render/mesh_renderer.h"
#include "render/vertex_batch.h"
#include "shell/directx/directx_lists.h"
#include "shell/directx/tests/device_test_support.h"

#include <cstdio>
#include <cstdlib>
#include <string>

struct DrawRig {
  DrawRig() {
    std::string why;
    if (!rig.Open(640, 480, 32, true, &why, &platform::fake::Use())) {
      std::fprintf(stderr, "fake device unavailable: %s\n", why.c_str());
      std::exit(1);
    }
    Zentrik::D3DDeviceObject = &rig.device();
    platform::fake::SetDeviceCounting(true);
    states.blendingAllowed = true;
    states.alphaTestUsable = true;
    states.simultaneousTextures = 2;
    renderer.batch = &GlobalVertexBatch;
    renderer.materialStates = &states;
  }

  devicetest::DeviceRig rig;
  MaterialStateManager states;
  MeshRenderer renderer{2048, 2048, 16};
};

inline DrawRig& TheDrawRig() {
  static DrawRig* rig = new DrawRig();
  return *rig;
}
