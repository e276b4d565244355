// Character draw styles: a character type's Drawing tag chooses how its
// characters are put on screen: plainly, not at all, blowing up once when
// they die, or dissolving from where they were last hit. Every style shares
// one sequence (body, what is held, the environment overlay, the target
// marker); the styles differ in how the body is drawn. The hero's style
// also carries the hero's own light.
#pragma once

#include "characters/draw_style_pools.h"
#include "render/material.h"
#include "render/scene_passes.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class CompiledMesh;
class MeshToPoussiere;
struct DynamicLight;
struct MeshInstance;
struct Perso;
struct ProjectorInstance;

enum class DrawStyleKind {
  kCorvan,            // the hero
  kBlur,              // after-image trail
  kHuman,             // base drawing; a dead body then stays 10 s
  kPredator,
  kInvisible,         // marks the character instead of drawing it
  kHBomb,             // human explosion
  kParticleDissolve,  // any other tag, empty included
};

// The style of an (upper-case) tag, compared exactly.
DrawStyleKind DrawStyleForTag(const std::string& tag);

// Set by the scene drawing while the camera being drawn has fog: the styles
// then fog the characters they draw.
extern int DrawStylesFogOn;

// One material of a mesh and a copy the style may change freely.
struct MaterialCopy {
  Material* original = nullptr;
  Material copy;
};
// The mesh's material table points at the copies, then back at its own.
void UseMaterialCopies(std::span<const MaterialCopy> copies, CompiledMesh& mesh);
void RestoreMaterials(std::span<const MaterialCopy> copies, CompiledMesh& mesh);

class RazoveDraw {
 public:
  // Every style counts in the shared pools (draw_style_pools.h) while it
  // lives.
  explicit RazoveDraw(DrawStyleKind styleKind);
  virtual ~RazoveDraw();
  RazoveDraw(const RazoveDraw&) = delete;
  RazoveDraw& operator=(const RazoveDraw&) = delete;

  // A copy of every material of the mesh, in pooled copies.
  virtual void Setup(PooledArray<MaterialCopy>& copies, const CompiledMesh& mesh);
  // The skin of the second model over the skeleton of the model, its
  // destroyed faces hidden, at the character's own scale.
  virtual void DrawBody(Perso* perso, float frameTime, uint32_t frameNumber);
  // What the character holds; nothing but for the hero.
  virtual void DrawHeld(Perso* perso);
  // The body again with the character's environment material.
  virtual void DrawOverlay(Perso* perso);
  // The marker over a targeted character's head while its timer runs.
  virtual void DrawTargetMarker(Perso* perso, float frameTime);
  virtual RazoveDraw* GetSelf() = 0;
  // The frame's drawing of the character, once per frame by the scene
  // drawing, in the current view (nothing without one).
  virtual void Draw(Perso* perso, float frameTime, uint32_t frameNumber);
  // A line or two on the style's state for the debug output.
  virtual void PrintStyleState();

  DrawStyleKind kind;
};

// A dead body stays as long as it is in view; out of view it goes 10 s
// after it was last drawn.
class HumanDraw : public RazoveDraw {
 public:
  HumanDraw() : RazoveDraw(DrawStyleKind::kHuman) {}
  void DrawBody(Perso* perso, float frameTime, uint32_t frameNumber) override;
  RazoveDraw* GetSelf() override { return this; }
};

class InvisibleDraw : public RazoveDraw {
 public:
  InvisibleDraw() : RazoveDraw(DrawStyleKind::kInvisible) {}
  void DrawBody(Perso*, float, uint32_t) override {}
  RazoveDraw* GetSelf() override { return this; }
};

// Alive it is drawn as any; dead it explodes once and is never drawn again.
class HBombDraw : public RazoveDraw {
 public:
  HBombDraw() : RazoveDraw(DrawStyleKind::kHBomb) {}
  void Draw(Perso* perso, float frameTime, uint32_t frameNumber) override;
  RazoveDraw* GetSelf() override { return this; }
  int exploded = 0;
  int explosions = 0;  // explosions generated, for the debug output
};

// The hero: the weapon in his hand is drawn with him, and he carries his
// own light (SwitchHeroLight, perso_lights.h).
class HeroDraw : public RazoveDraw {
 public:
  HeroDraw() : RazoveDraw(DrawStyleKind::kCorvan) {}
  // The light goes with the style: nothing of it is left in the lists.
  ~HeroDraw() override;
  void DrawHeld(Perso* perso) override;
  RazoveDraw* GetSelf() override { return this; }

  // The light's effects while it is on, each null until created: the light
  // cone, the beam thrown on the level and the light itself. The lists and
  // the light groups own them.
  MeshInstance* volumeLight = nullptr;
  ProjectorInstance* projector = nullptr;
  DynamicLight* light = nullptr;
};

// The default style: dead, the body dissolves in 1.5 s, the front sweeping
// out from the last hit point, and is then hidden.
class ParticuleDraw : public RazoveDraw {
 public:
  explicit ParticuleDraw(DrawStyleKind styleKind = DrawStyleKind::kParticleDissolve) : RazoveDraw(styleKind) {}
  // A dust system still rising is let die with its last particle.
  ~ParticuleDraw() override;
  void Setup(PooledArray<MaterialCopy>& copies, const CompiledMesh& mesh) override;
  void DrawBody(Perso* perso, float frameTime, uint32_t frameNumber) override;
  void PrintStyleState() override;
  RazoveDraw* GetSelf() override { return this; }
  virtual void StartDissolve(Perso* perso);
  virtual void DrawDissolve(Perso* perso);

  int dissolving = 0;
  float dissolveDuration = 0.0f;
  // From the shared pools, taken when the dissolve starts. Per lit vertex:
  // its distance to the last hit point over the largest, and the colour it
  // is drawn with; per vertex its world place at the start; per face the
  // character's face states then.
  PooledArray<float> ratios;
  PooledArray<uint32_t> colours;
  PooledArray<Vec3> positions;
  PooledArray<uint8_t> faceBytes;
  PooledArray<MaterialCopy> copies;
  // Per mesh vertex, the same ratio: what the dust's band sweeps over.
  PooledArray<float> vertexRatios;
  // The dust rising from the front, owned by the "Particules FX" list;
  // null once it is gone (or the list that held it).
  MeshToPoussiere* dust = nullptr;
  uint32_t dustListGeneration = 0;
  // The dust system while its list still holds it, else null (and the
  // pointer is dropped).
  MeshToPoussiere* LiveDust();
};

struct TrailSnapshot;

// After-images: every 0.08 s a faint copy of the body is taken; it trails
// the body (the parts moving ahead follow, the others lag) and fades over
// 0.3 s, so a running character leaves about four copies and one standing
// still none that shows. Dead, it dissolves as the default style.
class TrailDraw : public ParticuleDraw {
 public:
  TrailDraw() : ParticuleDraw(DrawStyleKind::kBlur) {}
  ~TrailDraw() override;
  void DrawBody(Perso* perso, float frameTime, uint32_t frameNumber) override;
  RazoveDraw* GetSelf() override { return this; }
  virtual void UpdateTrail(Perso* perso, float frameTime);
  // The copies fading behind the body (not the one being built).
  int TrailLength() const;

  float countdown = 0.0f;
  TrailSnapshot* building = nullptr;
  TrailSnapshot* trail = nullptr;
};

// The see-through body: a 64 x 64 scene pass renders what lies behind the
// character (from a camera along the main view, backed off to frame it) and
// the body is drawn with that picture, its texture coordinates bent along
// the surface normals. It shows from the frame after its first pass; it is
// left out of its own pass; dead, it dissolves with the picture faded.
class PredatorDraw : public ParticuleDraw, public ScenePass {
 public:
  PredatorDraw();
  ~PredatorDraw() override;
  void DrawBody(Perso* perso, float frameTime, uint32_t frameNumber) override;
  RazoveDraw* GetSelf() override { return this; }

  int32_t WantsRender(int32_t frameNumber) override;
  Texture* GetTarget() override;
  const ViewProjection& GetCameraTemplate() override;
  const uint32_t* GetClearColor() override { return &clearColour; }

  Texture* texture = nullptr;  // owned by the texture manager
  Material passMaterial;
  ViewProjection passView;
  int32_t rendered = 0;      // the pass rendered in this frame
  int32_t everRendered = 0;  // the picture exists
  int64_t lastBodyFrame = -2;
  Perso* shown = nullptr;    // the character, once drawn
  uint32_t clearColour = 0xFF000000u;
  std::vector<Vec2> faceUVs;  // three pairs per face
  // Per vertex, from the shared pools: where it lies in the pass picture
  // (x and y over depth, and the depth), and the white of the living body.
  PooledArray<Vec3> projected;
  PooledArray<uint32_t> white;

 private:
  void ComputeUVs(Perso& perso, const CompiledMesh& mesh);
};

// The style object of a kind.
RazoveDraw* NewDrawStyle(DrawStyleKind kind);
