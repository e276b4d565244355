// The effect camera that casts a texture as light onto the world: every
// face of a collidable level object inside its pyramid that faces it
// becomes an effect polygon, clipped to the pyramid, textured (second
// texture pair) so that the projected material shows as seen from the
// camera's eye, tinted with the projector's colour fading out over the last
// quarter of the depth range, and filed for one frame in the object's
// effect polygon store. Its owner places it and calls CollectFacesInView
// every frame.
#pragma once

#include "view/camera_base.h"

#include "math/vec.h"

struct Material;

class ProjectorCamera : public CameraBase {
 public:
  ProjectorCamera();
  // Gives back the projected material's cache reference.
  ~ProjectorCamera() override;

  void OnFaceInView(CompiledMesh* mesh, Frame* objectFrame, float x, float y, float z, int face) override;
  // Stores both, marks the view data stale and moves the fade depth.
  void SetNearFar(float nearDistance, float farDistance) override;
  // Stores the material with a cache reference of its own; the one stored
  // before is given back (owners set it again at every reuse).
  void SetMaterial(Material* material);

  Material* projectedMaterial = nullptr;
  Vec4 colour{1.0f, 1.0f, 1.0f, 1.0f};
  float fadeFraction = 0.75f;
  // Camera-space depth from which the colour fades to nothing at far.
  float fadeDepth = 0.0f;
};
