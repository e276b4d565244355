// The default style's death: the body dissolves over 1.5 s, each vertex
// fading as the front (sweeping out from the last hit point) passes it,
// while dust rises from the front; the body is hidden once the front has
// gone through. See draw_styles.h.
#include "characters/draw_styles.h"

#include "characters/perso.h"
#include "characters/perso_record.h"
#include "characters/skin_positions.h"
#include "fx/mesh_to_dust.h"
#include "fx/particle_system.h"
#include "math/frame.h"
#include "math/transform.h"
#include "render/draw_flags.h"
#include "render/material.h"
#include "render/mesh_renderer.h"
#include "resources/scene/compiled_mesh.h"
#include "resources/scene/mesh_object.h"
#include "shell/debug_stream.h"
#include "view/view_services.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

namespace {

constexpr float kDissolveSeconds = 1.5f;
constexpr float kFrontWidth = 1.1f;  // the front's far edge, over its near one
// The dust's band top, over the crossing level.
constexpr float kDustBandTop = 1.1f;
constexpr uint32_t kMeshStateFacesMasked = 0x1;
// A translucent copy: blended, not alpha-tested.
constexpr uint32_t kCopyTranslucentSet = 0xA000;
constexpr uint32_t kCopyTranslucentClear = 0x80006;

float Distance(const Vec3& a, const Vec3& b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

}  // namespace

void ParticuleDraw::Setup(PooledArray<MaterialCopy>& materialCopies, const CompiledMesh& mesh) {
  RazoveDraw::Setup(materialCopies, mesh);
  for (MaterialCopy& c : materialCopies) {
    if (c.copy.diffuse.w != 1.0f) continue;
    c.copy.flags = (c.copy.flags | kCopyTranslucentSet) & ~kCopyTranslucentClear;
    c.copy.diffuse.w = 0.0f;
    c.copy.alphaReference = 0;
  }
}

void ParticuleDraw::DrawBody(Perso* perso, float, uint32_t) {
  if (perso->modelScaleOn)
    FrameSetScale(&perso->model.frame, WorldFrame(), perso->modelScale != 0.0f ? perso->modelScale : 1.0f);
  if (dissolving) {
    DrawDissolve(perso);
    return;
  }
  if (perso->flags & kPersoFlagDead) {
    dissolving = 1;
    perso->flags |= kPersoFlagLying;
    perso->deadBodyTime = kDissolveSeconds;
    dissolveDuration = kDissolveSeconds;
    StartDissolve(perso);
    DrawDissolve(perso);
    return;
  }
  if (perso->meshStateFlags & kMeshStateFacesMasked) GlobalMeshRenderer.faceMask = perso->faceStates;
  if (DrawStylesFogOn) GlobalMeshRenderer.fogMode = kFogFromDepth;
  GlobalMeshRenderer.DrawObject(*CurrentViewProjection, perso->model, *PersoSkinMesh(*perso), kDrawLitMesh, 0);
}

ParticuleDraw::~ParticuleDraw() {
  if (MeshToPoussiere* rising = LiveDust()) rising->flags &= ~kPartSysInfinite;
}

MeshToPoussiere* ParticuleDraw::LiveDust() {
  if (!dust) return nullptr;
  // The list was destroyed (a level reset or the next level's lists): so
  // was the system.
  if (dustListGeneration != ParticulesFXList::Generation()) {
    dust = nullptr;
    return nullptr;
  }
  // Let go once the body is gone and its last particle with it.
  if (!(dust->flags & kPartSysInfinite) && dust->CountParticles() == 0) {
    dust = nullptr;
    return nullptr;
  }
  return dust;
}

// Each lit vertex's place in the sweep: its distance to the last hit point
// over the largest such distance (every vertex gets the same for the
// dust); the dust system starts on the character's zone.
void ParticuleDraw::StartDissolve(Perso* perso) {
  const CompiledMesh* mesh = PersoSkinMesh(*perso);
  if (!mesh) return;
  DrawStylePoolSet& pools = *DrawStylePools;
  positions.Take(pools.vec3s, mesh->vertexCount);
  SkinWorldPositions(*perso, *mesh, positions);
  const size_t lit = std::min(size_t(std::max(mesh->litVertexCount, 0)), mesh->litVertexVertex.size());
  ratios.Take(pools.floats, lit);
  float largest = 0.0f;
  for (size_t j = 0; j < lit; ++j) {
    const uint16_t v = mesh->litVertexVertex[j];
    ratios[j] = v < positions.size() ? Distance(positions[v], perso->lastHitPoint) : 0.0f;
    largest = std::max(largest, ratios[j]);
  }
  for (float& r : ratios) r = largest > 0.0f ? r / largest : 0.0f;
  vertexRatios.Take(pools.floats, positions.size());
  for (size_t v = 0; v < positions.size(); ++v)
    vertexRatios[v] = largest > 0.0f ? Distance(positions[v], perso->lastHitPoint) / largest : 0.0f;
  colours.Assign(pools.colours, lit, 0xFFFFFFFFu);
  // The faces past the character's states have none to hide them.
  faceBytes.Assign(pools.bytes, std::max<size_t>(mesh->faceCount, kPersoFaceStateCount), uint8_t(1));
  std::copy(std::begin(perso->faceStates), std::end(perso->faceStates), faceBytes.begin());
  Setup(copies, *mesh);
  if (MeshToPoussiere* previous = LiveDust()) previous->flags &= ~kPartSysInfinite;
  dust = nullptr;
  if (ParticulesFXList* list = ParticulesFXList::Find()) {
    dust = new MeshToPoussiere(perso->zoneCode);
    list->AddSystem(dust);
    dustListGeneration = ParticulesFXList::Generation();
  }
}

void ParticuleDraw::DrawDissolve(Perso* perso) {
  const float p = dissolveDuration > 0.0f ? 1.0f - perso->deadBodyTime / dissolveDuration : 1.0f;
  if (p >= 1.0f) {
    perso->flags &= ~kPersoFlagDrawn;
    if (MeshToPoussiere* rising = LiveDust()) rising->flags &= ~kPartSysInfinite;
    return;
  }
  const float h = kFrontWidth * p;
  const float k = p <= 0.0f ? 0.0f : 1.0f / (h - p);
  for (size_t j = 0; j < ratios.size(); ++j) {
    const float r = ratios[j];
    const float weight = r > h ? 1.0f : (r < p ? 0.0f : (r - p) * k);
    const uint32_t alpha = uint32_t(weight * 255.0f);
    const uint32_t grey = uint32_t(float(alpha) * 0.5f);
    colours[j] = (alpha << 24) | (grey << 16) | (grey << 8) | grey;
  }
  CompiledMesh* mesh = PersoSkinMesh(*perso);
  if (!mesh) return;
  if (MeshToPoussiere* rising = LiveDust()) {
    SkinWorldPositions(*perso, *mesh, positions);
    rising->EmitFromMesh(FrameNumber, *mesh, std::span<const Vec3>(positions.data(), positions.size()),
                         std::span<const float>(vertexRatios.data(), vertexRatios.size()),
                         std::span<uint8_t>(faceBytes.data(), faceBytes.size()), kDustBandTop * p, p);
  }
  UseMaterialCopies(copies, *mesh);
  GlobalMeshRenderer.faceMask = faceBytes.data();
  GlobalMeshRenderer.vertexColors = colours.data();
  GlobalMeshRenderer.DrawObject(*CurrentViewProjection, perso->model, *mesh, kDrawPlainMesh, 0);
  RestoreMaterials(copies, *mesh);
}

void ParticuleDraw::PrintStyleState() {
  ForwardToDebugOutput(">>RazoveDraw Type :");
  if (!dissolving) {
    ForwardToDebugOutput("    DeadPhase OFF");
    return;
  }
  ForwardToDebugOutput("    DeadPhase ON");
  MeshToPoussiere* rising = LiveDust();
  char line[48];
  std::snprintf(line, sizeof line, "    NbParticules : %d", rising ? rising->CountParticles() : 0);
  ForwardToDebugOutput(line);
}

void SkinWorldPositions(Perso& perso, const CompiledMesh& mesh, std::span<Vec3> out) {
  std::fill(out.begin(), out.end(), perso.position);
  const uint32_t count = std::min<uint32_t>(mesh.vertexCount, uint32_t(out.size()));
  uint32_t first = 0;
  const size_t runs = std::min(perso.model.nodes.size(), mesh.boneVertexCounts.size());
  for (size_t k = 0; k < runs && first < count; ++k) {
    const uint32_t end = std::min<uint32_t>(count, first + mesh.boneVertexCounts[k]);
    Transform toWorld;
    GetRelativeTransform(&toWorld, WorldFrame(), &perso.model.nodes[k]->frame, kTransformFull);
    for (uint32_t i = first; i < end && i < mesh.vertices.size(); ++i) TransformApply(&out[i], toWorld, mesh.vertices[i]);
    first = end;
  }
}
