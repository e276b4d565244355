// The demo level's baked lighting, computed from the scene's own lights when
// the demo data is built: prelit vertex colours for the nodes marked prelit,
// and a lightmap picture with per-face texture pairs for the nodes marked
// lightmapped. Our own simple model, not a renderer's: the ambient light's
// colour, plus per point light its diffuse colour times the intensity, times
// the cosine between the surface normal and the light, at full strength
// within the light's range and fading linearly to nothing over its first
// attenuation value beyond it; prelit colours are that light times the
// material's own colour.
#pragma once

#include "resources/scene/scene_db.h"

#include <cstdint>
#include <string>
#include <vector>

// Node flag bits that ask for baked lighting (the level's lighting kinds).
constexpr uint32_t kPrelightLightmapped = 0x2;
constexpr uint32_t kPrelightPrelit = 0x4;
constexpr uint32_t kLightmapSize = 64;

// A lightmap picture: kLightmapSize x kLightmapSize packed ARGB, rows top
// first, for the texture file of that name.
struct LightmapPicture {
  std::string textureFile;
  std::vector<uint32_t> argb;
};

// One packed ARGB colour (alpha 255) of the scene's lights at a world point
// with that unit normal.
uint32_t SceneLightAt(const SceneDb& db, const Vec3& point, const Vec3& normal);

// Bakes every marked node: meshes of marked nodes without corner normals get
// their faces' normals first (flat shading). Every marked node gets one
// colour per lit vertex of its compiled mesh in `values`; lightmapped nodes
// also get a
// material "<node>_LM" on texture "<NODE>@.TGA" (a stage-1 texture, clamped,
// that modulates the surface), one entry material per face and three texture
// pairs per face (float bits) mapping the mesh's x and z extent onto the
// picture, which is returned; a mesh without texture pairs of its own gets
// the same ones (the second set is drawn only after a first). Throws std::runtime_error naming the node when
// its mesh is missing or damaged.
std::vector<LightmapPicture> PrelightScene(SceneDb& db);
