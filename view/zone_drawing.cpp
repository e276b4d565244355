// The static geometry of the visible zones in the three lighting modes, and
// per visible zone its animated objects, characters, effects and pickups;
// see zone_drawing.h.
#include "view/zone_drawing.h"

#include "characters/draw_styles.h"
#include "characters/object_point_map.h"
#include "characters/perso.h"
#include "characters/perso_burn_state.h"
#include "characters/perso_record.h"
#include "math/bounds.h"
#include "render/draw_flags.h"
#include "render/material.h"
#include "render/material_states.h"
#include "render/mesh_renderer.h"
#include "resources/level/item_defs.h"
#include "resources/level/level_tables.h"
#include "resources/level/obj_anims.h"
#include "shell/config_file.h"
#include "shell/directx/d3d_viewport.h"
#include "shell/frame_state.h"
#include "view/camera_tables.h"
#include "view/frame_render.h"
#include "view/light_sampling.h"
#include "view/monitors.h"
#include "view/scene_drawing.h"
#include "view/view_services.h"
#include "weapons/world_objects.h"

#include <cstring>

namespace {

// This bit and the next are read from a node's flags; the fog bit is also read from an animated
// object's flags.
constexpr uint32_t kNodeShadePoint = 0x40;
constexpr uint32_t kNotFogged = 0x200;
// This bit and the next are read from a character's flags.
constexpr uint32_t kPersoUnlit = 0x40000;
constexpr uint32_t kPersoInMirrors = 0x1000000;
// Transformed and lit with vertex colours; the same without lighting; the
// light-only second pass over a lightmapped node; animated objects.
constexpr uint32_t kLightPassBind = 2;
constexpr float kLightRadius = 40.0f;
constexpr int kObjectLightCount = 2;
constexpr int kPersoLightCount = 4;
constexpr float kOpaqueAlpha = 0.99f;

// 1 fogged, 2 not, by the node's flag; left alone without fog.
void SetNodeFog(uint32_t nodeFlags) {
  if (FogThisFrame) GlobalMeshRenderer.fogMode = (nodeFlags & kNotFogged) ? kFogNone : kFogFromDepth;
}

// The prelit colours of the object when it has one per lit vertex.
void UsePrelitColours(const CompiledMesh& mesh, int32_t objectIndex) {
  // Whenever the list is absent or too short, vertexColors is left as it was. A mesh of 120 lit
  // vertices needs at least 120 words; a negative count is taken as 0, since cast to size_t it
  // would become huge.
  if (objectIndex < 0 || static_cast<size_t>(objectIndex) >= ObjectWordListRefs.size()) return;
  const NodeWordList* words = ObjectWordListRefs[objectIndex];
  if (words && words->size() >= static_cast<size_t>(std::max(mesh.litVertexCount, 0)))
    GlobalMeshRenderer.vertexColors = words->data();
}

// The object's lightmap entry when it covers every face of the mesh (one
// Material and three texture pairs per face); a short entry counts as none,
// so a damaged table never sends the renderer past its end.
const NodeFaceMaterialList* LightmapEntry(const CompiledMesh& mesh, int32_t objectIndex) {
  if (objectIndex < 0 || static_cast<size_t>(objectIndex) >= ObjectFaceMaterialRefs.size()) return nullptr;
  const NodeFaceMaterialList* entry = ObjectFaceMaterialRefs[objectIndex];
  // For 10 faces the entry needs at least 10 materials and 30 pairs.
  if (!entry || entry->materials.size() < mesh.faceCount || entry->entries.size() < size_t{mesh.faceCount} * 3)
    return nullptr;
  return entry;
}

// The first material stands for the whole mesh; a mesh without one counts as not opaque.
bool FirstMaterialOpaque(const CompiledMesh& mesh) {
  return !mesh.materials.empty() && mesh.materials[0] && mesh.materials[0]->diffuse.w > kOpaqueAlpha;
}

// Sets the projection's clip rectangle and the Direct3D viewport together, so that culling and
// drawing agree on the same part of the screen.
void SetViewClip(const ScreenRect& rect) {
  CurrentViewProjection->SetClipRect(rect);
  Zentrik::CDirect3DViewport::Viewport(rect);
}

// The node and its mesh must not be null; DrawZoneObjects checks both. HIGH is tested first, so it
// wins when both lighting bits are set.
void DrawVisibleObject(const VisibleObject& entry, uint32_t options) {
  MeshNode* node = entry.node;
  MeshRenderer& r = GlobalMeshRenderer;
  SetViewClip(entry.rect);
  if (options & kOptionLightingHigh) {
    DrawZoneNodeHigh(node, entry.objectIndex);
  } else if (options & kOptionLightingLow) {
    UsePrelitColours(*node->mesh, entry.objectIndex);
    SetNodeFog(node->objectFlags);
    r.DrawMesh(*CurrentViewProjection, &node->frame, *node->mesh, kDrawLitMesh, 0);
  } else {
    if (FogThisFrame) r.fogMode = kFogNone;
    r.DrawMesh(*CurrentViewProjection, &node->frame, *node->mesh, kDrawPlainMesh, 0);
  }
  // Has to follow the node's own draw at once, because the overlay reuses the vertices that draw
  // left behind.
  if ((node->objectFlags & kNodeShadePoint) && ObjectPointMapInstance) {
    const uint32_t index = static_cast<uint32_t>(entry.objectIndex);
    ShadeObjectAroundPoint(node, *ObjectPointMapInstance->GetPoint(index),
                           static_cast<uint32_t>(*ObjectPointMapInstance->GetValue(index)));
  }
}

// The skeleton frames of the character being boxed, kept from draw to draw.
std::vector<Frame*>& PersoBoxFrames() {
  // One list serves all characters, so its contents hold only until the next character is boxed.
  static std::vector<Frame*> frames;
  return frames;
}

// The character's box around its skin as its skeleton poses it.
bool PersoOnScreen(Perso& perso) {
  CompiledMesh* skin = PersoSkinMesh(perso);
  // A character without a skin counts as off screen and is not drawn.
  if (!skin) return false;
  std::vector<Frame*>& frames = PersoBoxFrames();
  frames.clear();
  for (auto& node : perso.model.nodes) frames.push_back(&node->frame);
  OrientedBox box;
  ComputeAnimMeshBox(&box, &perso.model.frame, frames, skin->boneVertexCounts, skin->vertices);
  // Tested against the view as it is clipped now, so in DrawVisibleZones a character must show
  // within the rectangle of the zone being drawn.
  return CurrentViewProjection->TestOrientedBox(&perso.model.frame, box) != kOutsideView;
}

void LightAndDrawPerso(int row) {
  Perso& perso = PersoTable[row];
  // Leaving here also skips DrawPerso, so the body state of a character out of view is not
  // advanced by this pass.
  if (!PersoOnScreen(perso)) return;
  if (perso.flags & kPersoUnlit) {
    UseSceneLights(0);
  } else {
    PickPersoLights(perso.position, kLightRadius, kPersoLightCount, &perso);
  }
  DrawPerso(row);
}

bool SameZone(const char* code, const std::string& zone) {
  // Only the first two letters count: "AB" matches "ABC", and a zone text shorter than two letters
  // matches nothing.
  return zone.size() >= 2 && code[0] == zone[0] && code[1] == zone[1];
}

void DrawPersos(const std::string& zone, uint32_t requiredFlags) {
  for (int row = 0; row < kPersoCount; ++row) {
    Perso& perso = PersoTable[row];
    if (IsPersoPresent(&perso) != 1 || !SameZone(perso.zoneCode, zone)) continue;
    // All the required bits must be set; a character with the mirror bit but not the drawn bit is
    // left out of mirrors too.
    if ((perso.flags & requiredFlags) != requiredFlags) continue;
    LightAndDrawPerso(row);
  }
  // Puts the scene's lights back, or whatever is drawn next would keep those picked for the last
  // character.
  UseSceneLights(0);
}

}  // namespace

void DrawZoneObjects() {
  MeshRenderer& r = GlobalMeshRenderer;
  UseSceneLights(0);
  SubmitZoneDynamicLights(0);
  const uint32_t options = GameOptionFlags;
  // Under HIGH this is left to DrawZoneNodeHigh, which sets it before each draw; otherwise it is
  // on for LOW and off for no lighting.
  if (!(options & kOptionLightingHigh)) GlobalMaterialStates.SetVertexColorModulate((options & kOptionLightingLow) != 0);
  const size_t n = VisibleObjectList.size();
  const bool backwards = (FrameNumber & 1) != 0;
  for (size_t k = 0; k < n; ++k) {
    // With three entries an even frame draws 0, 1, 2 and an odd one 2, 1, 0.
    const VisibleObject& entry = VisibleObjectList[backwards ? n - 1 - k : k];
    // The draws below use the node and its mesh unchecked, so incomplete entries must stop here.
    if (!entry.node || !entry.node->mesh || !(entry.node->objectFlags & kObjectDrawn)) continue;
    DrawVisibleObject(entry, options);
  }
  // Drops the dynamic lights submitted above, so that they do not reach the passes that follow.
  r.ClearDrawLights();
}

// Relies on the walk, which lists only nodes that have a mesh. Sets no clip rectangle, and ignores
// entry.rect.
void DrawReflectedZoneObject(const VisibleObject& entry) {
  MeshNode* node = entry.node;
  UsePrelitColours(*node->mesh, entry.objectIndex);
  SetNodeFog(node->objectFlags);
  GlobalMeshRenderer.DrawMesh(*CurrentViewProjection, &node->frame, *node->mesh, kDrawLitMesh, 0);
  if ((node->objectFlags & kNodeShadePoint) && ObjectPointMapInstance) {
    const uint32_t index = static_cast<uint32_t>(entry.objectIndex);
    ShadeObjectAroundPoint(node, *ObjectPointMapInstance->GetPoint(index),
                           static_cast<uint32_t>(*ObjectPointMapInstance->GetValue(index)));
  }
}

void DrawZoneNodeHigh(MeshNode* node, int32_t objectIndex) {
  MeshRenderer& r = GlobalMeshRenderer;
  const CompiledMesh& mesh = *node->mesh;
  // With fewer than two textures at once the lightmap cannot be laid over the base texture in one
  // draw, so even a lightmapped node falls back to its prelit colours.
  if ((node->kindWord & kLightingPrelit) || GlobalMaterialStates.simultaneousTextures < 2) {
    GlobalMaterialStates.SetVertexColorModulate(true);
    UsePrelitColours(mesh, objectIndex);
    SetNodeFog(node->objectFlags);
    r.DrawMesh(*CurrentViewProjection, &node->frame, mesh, kDrawLitMesh, 0);
    return;
  }
  if (!(node->kindWord & kLightingLightmapped)) return;
  const NodeFaceMaterialList* lightmap = LightmapEntry(mesh, objectIndex);
  if (!lightmap) return;
  UsePrelitColours(mesh, objectIndex);
  GlobalMaterialStates.SetVertexColorModulate(true);
  r.secondMaterial = nullptr;
  r.faceSecondMaterials = lightmap->materials.data();
  r.texCoordMode[0] = kTexCoordsFromSource;
  r.texCoordMode[1] = kTexCoordsFromSource;
  static_assert(sizeof(ScenePair32) == sizeof(Vec2));
  // The renderer reads the level's table in place, as the pairs have the size of a Vec2; the table
  // must stay unchanged until the draw is done.
  r.texCoordSource[1] = reinterpret_cast<const Vec2*>(lightmap->entries.data());
  SetNodeFog(node->objectFlags);
  r.DrawMesh(*CurrentViewProjection, &node->frame, mesh, kDrawPlainMesh, 0);
  if (!r.drawLights.empty() && FirstMaterialOpaque(mesh)) {
    // The first pass has already fogged the node; fogging the added light as well would count the
    // fog twice. The next node's SetNodeFog chooses the mode afresh when fog is on.
    r.fogMode = kFogNone;
    r.DrawMesh(*CurrentViewProjection, &node->frame, mesh, kDrawLit, kLightPassBind);
  }
}

void DrawVisibleZones() {
  const char* heroZone = HeroPerso ? HeroPerso->zoneCode : "XX";
  bool heroZoneSeen = false;
  // A zone reached through two portals is listed twice and drawn once for each entry, each time
  // within that entry's rectangle.
  for (const ZoneView& zv : VisibleZoneList) {
    if (SameZone(heroZone, zv.zone)) heroZoneSeen = true;
    SetViewClip(zv.rect);
    DrawObjAnimsForPass(zv.zone);
    DrawPersosInZone(zv.zone);
    DrawAllFXForPass(zv.zone.c_str());
    DrawPickupsInZone(zv.zone);
  }
  if (heroZoneSeen) return;
  // The hero is drawn outside the walked zones only from camera 0 and while the player controls
  // him; a scripted view leaves him out.
  if (MainCameraIndex != 0 || !HeroControlEnabled || !HeroPerso) return;
  if (IsPersoPresent(HeroPerso) != 1 || !(HeroPerso->flags & kObjectDrawn)) return;
  // The subtraction gives his row, which requires HeroPerso to point into PersoTable.
  LightAndDrawPerso(static_cast<int>(HeroPerso - PersoTable));
}

void DrawObjAnimsForPass(const std::string& passCode) {
  GlobalMaterialStates.SetVertexColorModulate(true);
  for (int row = 0; row < ObjAnimCount && row < kObjAnimCount; ++row) {
    ObjAnim& anim = ObjAnimTable[row];
    if (!anim.inUse || anim.state == 3 || !SameZone(anim.zoneCode.c_str(), passCode)) continue;
    if (anim.zoneCode.size() < 2) continue;
    MeshNode* first = anim.skeleton.nodes.empty() ? nullptr : anim.skeleton.nodes.front().get();
    Vec3 at{0.0f, 0.0f, 0.0f};
    // The lights are picked around the first skeleton node, or around the skeleton's own frame
    // when it has no nodes; all meshes of the object share them.
    GetWorldPosition(&at, first ? &first->frame : &anim.skeleton.frame);
    PickObjectLights(at, kLightRadius, kObjectLightCount);
    for (const auto& node : anim.body.nodes) {
      if (!node || !node->mesh) continue;
      // Uses the object's flags, not the node's, so all its meshes are fogged alike.
      SetNodeFog(anim.flags);
      GlobalMeshRenderer.DrawObject(*CurrentViewProjection, anim.skeleton, *node->mesh, kDrawSceneNode, 0);
    }
  }
}

void DrawPersosInZone(const std::string& zone) { DrawPersos(zone, kObjectDrawn); }

void DrawMirrorPersosInZone(const std::string& zone) { DrawPersos(zone, kObjectDrawn | kPersoInMirrors); }

void DrawPerso(int row) {
  Perso& perso = PersoTable[row];
  UpdatePersoBodyState(perso.burnState, &perso, static_cast<float>(LapTime), FrameNumber);
  // Without a draw style the character's body state still advances, but nothing is drawn.
  if (perso.drawStyle) perso.drawStyle->Draw(&perso, static_cast<float>(LapTime), static_cast<uint32_t>(FrameNumber));
}

void DrawPickupsInZone(const std::string& zone) {
  // Shared by all pickups: scale, position and orientation are all set again for each, so nothing
  // carries over from the one before.
  static Frame itemFrame;
  UseSceneLights(0);
  for (const Pickup& pickup : PickupTable) {
    if (pickup.state == 0 || pickup.state == 3 || pickup.item == -1) continue;
    if (!SameZone(pickup.zoneCode, zone)) continue;
    // The item number indexes ItemDefTable, so any number outside the table is passed over.
    if (pickup.item < 0 || pickup.item >= kItemDefCount) continue;
    ItemDef& def = ItemDefTable[pickup.item];
    FrameSetScale(&itemFrame, WorldFrame(), 1.0f);
    FrameSetPosition(&itemFrame, WorldFrame(), pickup.position);
    FrameSetOrientation(&itemFrame, WorldFrame(), QuatFromAxisAngle(UnitY, pickup.spinAngle));
    if (def.hasSkeleton) {
      // A whole model: placed by its own frame, its skin drawn over it.
      FrameAssign(&def.skeleton.frame, itemFrame);
      for (const auto& node : def.body.nodes) {
        if (!node || !node->mesh) continue;
        GlobalMeshRenderer.DrawObject(*CurrentViewProjection, def.skeleton, *node->mesh, kDrawSceneNode, 0);
        // Only the first node that has a mesh is drawn.
        break;
      }
    } else {
      DrawObjectFirstMesh(*CurrentViewProjection, &itemFrame, def.body);
    }
  }
}
