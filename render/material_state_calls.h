// The device calls of the material states, shared by their source files:
// each goes to the game's device and does nothing while there is none (the
// binds assume a device; this keeps a stray call from crashing). Also the
// material colour the binds give their batches.
#pragma once

#include "platform/device3d.h"
#include "render/colour_convert.h"
#include "render/material.h"
#include "shell/directx/directx_lists.h"

#include <cstdint>

namespace material_states {

inline void DeviceRenderState(uint32_t state, uint32_t value) {
  if (platform::Device3D* device = Zentrik::D3DDeviceObject) device->SetRenderState(state, value);
}

inline void DeviceStageState(uint32_t stage, uint32_t state, uint32_t value) {
  if (platform::Device3D* device = Zentrik::D3DDeviceObject) device->SetTextureStageState(stage, state, value);
}

inline void DeviceTexture(uint32_t stage, platform::Surface* texture) {
  if (platform::Device3D* device = Zentrik::D3DDeviceObject) device->SetTexture(stage, texture);
}

// The material's diffuse colour packed by the rule of Float4ToColor32.
inline uint32_t PackedColour(const Material& m) {
  Color32 c;
  return *Float4ToColor32(&c, m.diffuse);
}

}  // namespace material_states
