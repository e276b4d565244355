// Scene light records into runtime lights.
#include "resources/scene/light.h"

#include "resources/scene/scene_colour.h"

#include <cmath>

namespace {

// Turns a scene light record into a runtime light, remapping the type bits and scaling only the
// second colour by value5. Type bits 0x200 and 0x400 each bring 0x1000 along with a bit of their
// own, so type 0x242 becomes kind 0x3102.
uint32_t ConvertKind(uint32_t type) {
  uint32_t kind = type & 0x1F;
  if (type & 0x40) kind |= 0x100;
  if (type & 0x100) kind |= 0x1000;
  if (type & 0x200) kind |= 0x3000;
  if (type & 0x400) kind |= 0x5000;
  if (type & 0x10000000) kind |= 0x20000000;
  return kind;
}

}  // namespace

void ConvertLight(const SceneLightRecord& source, Light& light) {
  light.name = source.name;
  light.kindFlags = ConvertKind(source.lightType);
  light.colours[0] = UnpackSceneColour(source.colour1);
  Vec4 c2 = UnpackSceneColour(source.colour2);
  light.colours[1] = Vec4{c2.x * source.value5, c2.y * source.value5, c2.z * source.value5, c2.w * source.value5};
  light.colours[2] = UnpackSceneColour(source.colour3);
  // Zero is accepted for the attenuations but not for the range. A rejected value leaves what the
  // light already held.
  if (source.value1 > 0.0f) light.range = source.value1;
  if (source.value2 >= 0.0f) light.attenuation1 = source.value2;
  if (source.value3 >= 0.0f) light.attenuation2 = source.value3;
  light.coneAngle = source.value4;
  light.coneCosine = std::cos(source.value4);
  light.spotExponent = 4.0f;
  FrameSetOrientation(&light.frame, WorldFrame(), source.rotation);
  FrameSetPosition(&light.frame, WorldFrame(), source.position);
}
