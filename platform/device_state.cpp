/*
 * Keeps render states and per-stage texture states in plain arrays indexed by the Direct3D state
 * number. SetDefaults fills both arrays, and the setters and getters then check the indices before
 * touching them. Values are stored unchecked, and a rejected call changes neither the arrays nor
 * the caller's output.
 */
#include "platform/device_state.h"

namespace platform {

// Zeroes everything first, so a state not named below starts at 0. Depth testing starts on only
// when there is a z-buffer.
void DeviceState::SetDefaults(bool hasZBuffer) {
  for (uint32_t& v : renderStates) v = 0;
  renderStates[RS_TEXTUREPERSPECTIVE] = 1;
  renderStates[RS_ZENABLE] = hasZBuffer ? 1 : 0;
  renderStates[RS_SHADEMODE] = 2;
  renderStates[RS_ZWRITEENABLE] = 1;
  renderStates[RS_SRCBLEND] = BLEND_ONE;
  renderStates[RS_DESTBLEND] = BLEND_ZERO;
  renderStates[RS_CULLMODE] = CULL_CCW;
  renderStates[RS_ZFUNC] = CMP_LESSEQUAL;
  renderStates[RS_ALPHAFUNC] = CMP_ALWAYS;
  for (uint32_t s = 0; s < kMaxStages; ++s) {
    uint32_t* st = stageStates[s];
    for (uint32_t i = 0; i < TSS_COUNT; ++i) st[i] = 0;
    // Only stage 0 starts active: it multiplies texture colour by the current colour and takes
    // alpha from the texture alone.
    st[TSS_COLOROP] = s == 0 ? TOP_MODULATE : TOP_DISABLE;
    st[TSS_COLORARG1] = TA_TEXTURE;
    st[TSS_COLORARG2] = TA_CURRENT;
    st[TSS_ALPHAOP] = s == 0 ? TOP_SELECTARG1 : TOP_DISABLE;
    st[TSS_ALPHAARG1] = TA_TEXTURE;
    st[TSS_ALPHAARG2] = TA_CURRENT;
    st[TSS_TEXCOORDINDEX] = s;
    st[TSS_ADDRESS] = st[TSS_ADDRESSU] = st[TSS_ADDRESSV] = TADDRESS_WRAP;
    st[TSS_MAGFILTER] = TFG_POINT;
    st[TSS_MINFILTER] = TFG_POINT;
    st[TSS_MIPFILTER] = TFP_NONE;
  }
}

Result DeviceState::SetRenderState(uint32_t state, uint32_t value) {
  if (state >= RS_COUNT) return DDERR_INVALIDPARAMS;
  renderStates[state] = value;
  return DD_OK;
}

Result DeviceState::GetRenderState(uint32_t state, uint32_t* value) const {
  if (state >= RS_COUNT) return DDERR_INVALIDPARAMS;
  *value = renderStates[state];
  return DD_OK;
}

Result DeviceState::SetStageState(uint32_t stage, uint32_t state, uint32_t value) {
  if (stage >= kMaxStages || state >= TSS_COUNT) return DDERR_INVALIDPARAMS;
  stageStates[stage][state] = value;
  // TSS_ADDRESS sets both axes at once. A later write to U or V changes that axis alone, so
  // TSS_ADDRESS can then read back a different value.
  if (state == TSS_ADDRESS) stageStates[stage][TSS_ADDRESSU] = stageStates[stage][TSS_ADDRESSV] = value;
  return DD_OK;
}

Result DeviceState::GetStageState(uint32_t stage, uint32_t state, uint32_t* value) const {
  if (stage >= kMaxStages || state >= TSS_COUNT) return DDERR_INVALIDPARAMS;
  *value = stageStates[stage][state];
  return DD_OK;
}

}  // namespace platform
