// The draw styles' shared sequence and the simple styles; see draw_styles.h.
#include "characters/draw_styles.h"

#include "characters/perso.h"
#include "characters/perso_lights.h"
#include "characters/perso_record.h"
#include "fx/action_point_effects.h"
#include "fx/action_rays.h"
#include "math/bbox.h"
#include "render/draw_flags.h"
#include "render/mesh_renderer.h"
#include "resources/level/weapon_defs.h"
#include "resources/scene/compiled_mesh.h"
#include "resources/scene/mesh_object.h"
#include "view/view_services.h"
#include "view/zone_drawing.h"

#include <iterator>

namespace {
// Transformed, lit, in camera space over the skeleton's nodes.
constexpr float kHumanBodyTime = 10.0f;
constexpr float kExplodedBodyTime = 1.5f;
// When this bit is set, DrawBody hands the character's faceStates to the renderer as its face
// mask.
constexpr uint32_t kMeshStateFacesMasked = 0x1;

struct TagStyle {
  const char* tag;
  DrawStyleKind kind;
};
// kParticleDissolve has no row here because DrawStyleForTag falls back to it. A new tag needs a
// row, a case in NewDrawStyle and a new count in the assertion below.
constexpr TagStyle kTagStyles[] = {
    {"CORVAN", DrawStyleKind::kCorvan},       {"BLUR", DrawStyleKind::kBlur},
    {"HUMAN", DrawStyleKind::kHuman},         {"PREDATOR", DrawStyleKind::kPredator},
    {"INVISIBLE", DrawStyleKind::kInvisible}, {"HBOMB", DrawStyleKind::kHBomb},
};
static_assert(std::size(kTagStyles) == 6);

// DrawBody and DrawOverlay dereference the current view and the skin mesh without testing them, so
// Draw must pass this check first.
bool CanDraw(const Perso* perso) {
  return perso && CurrentViewProjection && !perso->model.nodes.empty() && PersoSkinMesh(*perso);
}
}  // namespace

int DrawStylesFogOn = 0;

// The comparison is case-sensitive: "HUMAN" gives kHuman, while "human" or an empty tag gives
// kParticleDissolve.
DrawStyleKind DrawStyleForTag(const std::string& tag) {
  for (const TagStyle& t : kTagStyles)
    if (tag == t.tag) return t.kind;
  return DrawStyleKind::kParticleDissolve;
}

// The caller owns the new object and may delete it through the base pointer, since the destructor
// is virtual. A value outside the enumeration also ends at the ParticuleDraw below.
RazoveDraw* NewDrawStyle(DrawStyleKind kind) {
  switch (kind) {
    case DrawStyleKind::kCorvan: return new HeroDraw;
    case DrawStyleKind::kBlur: return new TrailDraw;
    case DrawStyleKind::kHuman: return new HumanDraw;
    case DrawStyleKind::kPredator: return new PredatorDraw;
    case DrawStyleKind::kInvisible: return new InvisibleDraw;
    case DrawStyleKind::kHBomb: return new HBombDraw;
    case DrawStyleKind::kParticleDissolve: break;
  }
  return new ParticuleDraw;
}

// Entries pair up by index and the shorter list sets the end: with 3 copies and 5 materials, the
// last two keep their own. The copies must stay alive until RestoreMaterials, as the mesh points
// straight into them.
void UseMaterialCopies(std::span<const MaterialCopy> copies, CompiledMesh& mesh) {
  for (size_t i = 0; i < copies.size() && i < mesh.materials.size(); ++i)
    mesh.materials[i] = const_cast<Material*>(&copies[i].copy);
}

// This puts back the pointers that Setup recorded, so it needs the same mesh. Setup must not run
// between UseMaterialCopies and this call, or it would record the copies as the originals.
void RestoreMaterials(std::span<const MaterialCopy> copies, CompiledMesh& mesh) {
  for (size_t i = 0; i < copies.size() && i < mesh.materials.size(); ++i) mesh.materials[i] = copies[i].original;
}

// The base constructor runs before any derived member or body, so the pools exist by the time a
// derived style takes an array.
RazoveDraw::RazoveDraw(DrawStyleKind styleKind) : kind(styleKind) { AcquireDrawStylePools(); }

// The derived styles' pooled arrays are given back before this runs.
RazoveDraw::~RazoveDraw() { ReleaseDrawStylePools(); }

void RazoveDraw::Setup(PooledArray<MaterialCopy>& copies, const CompiledMesh& mesh) {
  copies.Take(DrawStylePools->materialCopies, mesh.materials.size());
  // A pooled array comes back with its last user's contents, so both fields are written for each
  // entry. A null material gets a default copy instead of being dereferenced.
  for (size_t i = 0; i < copies.size(); ++i) {
    copies[i].original = mesh.materials[i];
    copies[i].copy = mesh.materials[i] ? *mesh.materials[i] : Material{};
  }
}

void RazoveDraw::DrawBody(Perso* perso, float, uint32_t) {
  if (perso->meshStateFlags & kMeshStateFacesMasked) GlobalMeshRenderer.faceMask = perso->faceStates;
  // A scale of 0 is taken as unset and becomes 1, while 0.5 stays 0.5; a true zero would collapse
  // the body to a point.
  if (perso->modelScaleOn)
    FrameSetScale(&perso->model.frame, WorldFrame(), perso->modelScale != 0.0f ? perso->modelScale : 1.0f);
  if (DrawStylesFogOn) GlobalMeshRenderer.fogMode = kFogFromDepth;
  GlobalMeshRenderer.DrawObject(*CurrentViewProjection, perso->model, *PersoSkinMesh(*perso), kDrawSceneNode, 0);
}

void RazoveDraw::DrawHeld(Perso*) {}

void RazoveDraw::DrawOverlay(Perso* perso) {
  // Fogged as the body under it, or it would shine through the fog.
  if (DrawStylesFogOn) GlobalMeshRenderer.fogMode = kFogFromDepth;
  GlobalMeshRenderer.overrideMaterial = perso->envMaterial;
  GlobalMeshRenderer.DrawObject(*CurrentViewProjection, perso->model, *PersoSkinMesh(*perso), kDrawReuseColors, 0);
}

// No marker model is loaded by the game, so the marker shows nothing; its
// timer still runs down so the mark ends when it should.
void RazoveDraw::DrawTargetMarker(Perso* perso, float frameTime) {
  // At a life of 1 or less the timer is left as it stands instead of running down.
  if (perso->targetMarkerTime <= 0.0f || perso->life <= 1) return;
  perso->targetMarkerTime -= frameTime;
  if (perso->targetMarkerTime < 0.0f) perso->targetMarkerTime = 0.0f;
}

// A failed check skips the whole sequence, so the marker's timer stands still too. The overlay
// comes after the body because it is drawn over it.
void RazoveDraw::Draw(Perso* perso, float frameTime, uint32_t frameNumber) {
  if (!CanDraw(perso)) return;
  DrawBody(perso, frameTime, frameNumber);
  DrawHeld(perso);
  if (perso->envMaterial) DrawOverlay(perso);
  DrawTargetMarker(perso, frameTime);
}

void RazoveDraw::PrintStyleState() {}

void HumanDraw::DrawBody(Perso* perso, float frameTime, uint32_t frameNumber) {
  RazoveDraw::DrawBody(perso, frameTime, frameNumber);
  // Set again at each drawing, alive or dead, so the time left counts from the last frame in which
  // the body was drawn.
  perso->deadBodyTime = kHumanBodyTime;
}

// Once dead, the body is no longer drawn; a single time, its body time is
// set and the "HUMANEXPLOSION" effect goes off at the centre of its box.
void HBombDraw::Draw(Perso* perso, float frameTime, uint32_t frameNumber) {
  // The flags are read before the base Draw makes its own null check. The dead branch below does
  // not go through CanDraw, so the explosion needs no current view.
  if (!perso) return;
  if (!(perso->flags & kPersoFlagDead)) {
    RazoveDraw::Draw(perso, frameTime, frameNumber);
    return;
  }
  if (exploded) return;
  // Marked before the box is asked for: a character without a box gets no effect and no second try
  // on later frames.
  exploded = 1;
  ++explosions;
  perso->deadBodyTime = kExplodedBodyTime;
  OrientedBox box;
  if (PersoWorldBox(*perso, &box))
    StartActionPointFXAt("HUMANEXPLOSION", box.centre, perso->zoneCode, perso->instanceName);
}

// The light is switched off here, while the style's three effect pointers still exist for
// SwitchHeroLight to use.
HeroDraw::~HeroDraw() { SwitchHeroLight(this, 0); }

// A holstered weapon leaves currentWeapon at -1, so nothing is drawn. Otherwise the model shows at
// the node to which DrawWeapon attached its frame.
void HeroDraw::DrawHeld(Perso* perso) {
  const int w = perso->currentWeapon;
  if (w < 0 || w >= kWeaponDefCount || !WeaponDefTable[w].loaded) return;
  DrawObjectMainMesh(*CurrentViewProjection, WeaponDefTable[w].model);
}
