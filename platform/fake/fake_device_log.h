// The lines the fake device writes into the display call log for each call it
// receives, in Direct3D's own names ("SetRenderState ZWRITEENABLE FALSE",
// "SetTextureStageState 0 COLOROP MODULATE"), so that tests can compare a
// whole frame's calls with a committed log a person can read.
#pragma once

#include "platform/device3d.h"

#include <cstdint>
#include <string>

namespace platform::fake {

std::string RenderStateLine(const char* call, uint32_t state, uint32_t value);
std::string LightStateLine(uint32_t state, uint32_t value);
std::string StageStateLine(const char* call, uint32_t stage, uint32_t state, uint32_t value);
// The state's name alone (for the Get calls); its number when it has none.
std::string RenderStateName(uint32_t state);
std::string StageStateName(uint32_t state);
std::string TransformLine(uint32_t state, const float matrix[16]);
// One vertex of a draw call, logged after the call's line: "Vertex X Y Z RHW
// DIFFUSE SPECULAR U0 V0 U1 V1", screen pixels to 3 decimals, depth and 1/w
// to 6, colours in hexadecimal ARGB, texture pairs to 4.
std::string VertexLine(const TLVertex& vertex);
// "0.995", "1", "-2.5": the shortest decimal that names the float.
std::string FloatText(float value);

}  // namespace platform::fake
