// The draw lights moved, once per draw, into the space the draw is lit in:
// the drawn node's own space (the mesh's stored positions and normals are
// used as they are) or camera space (the mesh was deformed by the
// transform). Each light becomes a LightEntry, so the per-vertex work is a
// handful of dot products per light.
#include "render/mesh_renderer_base.h"

#include "math/fast_sqrt.h"
#include "math/frame.h"
#include "math/quaternion.h"
#include "render/light_accumulation.h"
#include "resources/scene/compiled_mesh.h"
#include "resources/scene/light.h"
#include "view/projection/view_projection.h"

namespace {

Vec4 Times(const Vec4& a, float s) { return Vec4{a.x * s, a.y * s, a.z * s, a.w * s}; }
Vec3 Minus(const Vec3& a, const Vec3& b) { return Vec3{a.x - b.x, a.y - b.y, a.z - b.z}; }

// Where the world point lies in the frame's own space (scale included).
Vec3 IntoFrame(const Frame& frame, const Vec3& world) {
  Vec3 r;
  QuatRotateVec3Inverse(&r, frame.worldQ, Minus(world, frame.worldPos));
  const float inverse = frame.worldScale != 0.0f ? 1.0f / frame.worldScale : 1.0f;
  return Vec3{r.x * inverse, r.y * inverse, r.z * inverse};
}

// The light's direction (its orientation applied to (0, 0, -1), pointing
// back towards the light) turned into the frame's space, unscaled.
Vec3 DirectionInFrame(const Frame& frame, const Light& light) {
  Vec3 world, local;
  QuatRotateVec3(&world, light.frame.worldQ, Vec3{0.0f, 0.0f, -1.0f});
  QuatRotateVec3Inverse(&local, frame.worldQ, world);
  return local;
}

// What every entry takes from its light whatever the space: kind, colours
// on the 0..255 scale, the cone, and for the smooth kinds their radii in
// the form the accumulation reads.
LightEntry EntryFromLight(const Light& light) {
  LightEntry e;
  e.kindFlags = light.kindFlags;
  e.ambient = Times(light.colours[0], 255.0f);
  e.diffuse = Times(light.colours[1], 255.0f);
  e.specular = Times(light.colours[2], 255.0f);
  e.exponent = light.spotExponent;
  e.coneCosine = light.coneCosine;
  return e;
}

void TakeAttenuation(LightEntry& e, const Light& light) {
  e.a0 = light.range;
  e.a1 = light.attenuation1;
  e.a2 = light.attenuation2;
}

void TakeSmoothRange(LightEntry& e, const Light& light) {
  if (!(e.kindFlags & kLightSmoothRange)) return;
  TakeAttenuation(e, light);
  if (e.kindFlags & kLightPoint) {
    e.a2 = 1.0f / (e.a1 - e.a0);
  } else if (e.kindFlags & kLightSpot) {
    e.exponent = 1.0f / (e.a2 - e.coneCosine);
    e.reciprocalOuterRadius = 1.0f / e.a1;
  }
}

// A light with constant attenuation alone lights as its plain kind with its
// diffuse colour divided by the constant (a constant of 0 divides by 1).
void FoldConstantAttenuation(LightEntry& e, const Light& light) {
  e.kindFlags &= ~uint32_t{kLightAttenuation};
  const float constant = light.range != 0.0f ? light.range : 1.0f;
  e.diffuse = Times(e.diffuse, 1.0f / constant);
}

bool ConstantAttenuationOnly(uint32_t kind) { return (kind & kLightAttenuation) == kLightConstantAttenuation; }

}  // namespace

void MeshRendererBase::SetupObjectLights(ViewProjection& view, Frame* frame, const CompiledMesh& mesh,
                                         uint32_t flags) {
  lightEntries.Clear();
  if (!frame) frame = WorldFrame();
  FrameUpdateWorld(frame);

  if (!(flags & kDrawCameraSpace)) {
    const Vec3 boxCentre{mesh.bounds[0], mesh.bounds[1], mesh.bounds[2]};
    for (Light* light : drawLights) {
      FrameUpdateWorld(&light->frame);
      LightEntry e = EntryFromLight(*light);
      e.position = IntoFrame(*frame, light->frame.worldPos);
      if (e.kindFlags & (kLightDirectional | kLightSpot)) e.direction = DirectionInFrame(*frame, *light);
      if (e.kindFlags & kLightObjectDirectional) Vec3NormalizedFast(&e.direction, Minus(e.position, boxCentre));
      if (ConstantAttenuationOnly(e.kindFlags))
        FoldConstantAttenuation(e, *light);
      else if (e.kindFlags & kLightAttenuation)
        TakeAttenuation(e, *light);
      TakeSmoothRange(e, *light);
      lightEntries.PushBack(e);
    }
    return;
  }

  // Camera space: the view's frame is the space.
  Frame& space = view.viewFrame;
  FrameUpdateWorld(&space);
  Vec3 node;
  FrameGetPosition(&node, frame, &space);
  for (Light* light : drawLights) {
    FrameUpdateWorld(&light->frame);
    const uint32_t kind = light->kindFlags;
    LightEntry e = EntryFromLight(*light);
    TakeAttenuation(e, *light);
    TakeSmoothRange(e, *light);
    // A directional or object-directional light with constant attenuation
    // alone has no case of its own: it lights as it does in object space,
    // so that scenery and characters under it look alike.
    if (ConstantAttenuationOnly(kind) && (kind & (kLightDirectional | kLightObjectDirectional)) &&
        !(kind & (kLightPoint | kLightSpot)))
      FoldConstantAttenuation(e, *light);
    if (kind & (kLightAttenuation | kLightPoint | kLightSpot | kLightObjectDirectional))
      e.position = IntoFrame(space, light->frame.worldPos);
    if (kind & (kLightDirectional | kLightSpot)) e.direction = DirectionInFrame(space, *light);
    if (kind & kLightObjectDirectional) Vec3NormalizedFast(&e.direction, Minus(e.position, node));
    lightEntries.PushBack(e);
  }
}
