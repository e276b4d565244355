// The state a device keeps between draws (render states, texture stage
// states), with the Direct3D defaults both backends start from. Specular
// highlights start off; the shade mode is Gouraud.
#pragma once

#include "platform/device3d.h"

namespace platform {

struct DeviceState {
  uint32_t renderStates[RS_COUNT] = {};
  uint32_t stageStates[kMaxStages][TSS_COUNT] = {};

  void SetDefaults(bool hasZBuffer);
  Result SetRenderState(uint32_t state, uint32_t value);
  Result GetRenderState(uint32_t state, uint32_t* value) const;
  Result SetStageState(uint32_t stage, uint32_t state, uint32_t value);
  Result GetStageState(uint32_t stage, uint32_t state, uint32_t* value) const;
};

}  // namespace platform
