// The intensity of a level light at a point; see light_intensity.h.
#include "view/light_intensity.h"

#include "math/frame.h"
#include "render/light_accumulation.h"
#include "resources/scene/light.h"

#include <algorithm>
#include <cmath>

float LightIntensity(const Light& light, float distance) {
  const uint32_t kind = light.kindFlags;
  const float inner = light.range;
  const float outer = light.attenuation1;
  float a = 0.0f;
  if (!(kind & kLightSmoothRange)) {
    a = 1.0f;
    if (kind & kLightAttenuation) {
      float sum = inner;
      if (kind & kLightLinearAttenuation) sum += outer * distance;
      if (kind & kLightQuadraticAttenuation) sum += light.attenuation2 * distance * distance;
      // A zero sum would make the rating infinite and a black light's NaN,
      // which no sort can order; the renderer's lighting counts it as 1 too.
      a = 1.0f / (sum == 0.0f ? 1.0f : sum);
    }
  } else if ((kind & kLightPoint) && distance < outer) {
    if (distance <= inner) {
      a = 1.0f;
    } else {
      const float t = (distance - inner) / (outer - inner);
      a = 1.0f - t * t * (3.0f - 2.0f * t);
    }
  } else if ((kind & kLightSpot) && distance < outer) {
    a = 1.0f - distance / outer;
  }
  const Vec4& c = light.colours[1];
  const float lightness = (std::max({c.x, c.y, c.z}) + std::min({c.x, c.y, c.z})) / 2.0f;
  return a * lightness;
}

float LightIntensityAt(Light& light, const Vec3& point) {
  Vec3 v;
  TransformPointBetweenFrames(&v, &light.frame, WorldFrame(), point);
  const float distance = std::sqrt(Vec3LengthSq(v));
  const uint32_t kind = light.kindFlags;
  if (kind & kLightPoint) return LightIntensity(light, distance);
  if (!(kind & kLightSpot)) return 0.0f;
  // A point on the spot itself is taken as on its axis rather than at an
  // undefined angle.
  const float c = distance > 0.0f ? v.z / distance : 1.0f;
  if (c <= light.coneCosine) return 0.0f;
  if (kind & kLightSmoothRange) {
    const float innerCone = light.attenuation2;
    if (c <= innerCone) return LightIntensity(light, distance) * (c - light.coneCosine) / (innerCone - light.coneCosine);
    return LightIntensity(light, distance);
  }
  return LightIntensity(light, distance) * std::pow(c, light.spotExponent);
}
