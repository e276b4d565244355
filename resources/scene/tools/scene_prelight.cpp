// The demo level's baked lighting; see scene_prelight.h.
#include "resources/scene/tools/scene_prelight.h"

#include "math/quaternion.h"
#include "resources/scene/compiled_mesh.h"
#include "resources/scene/scene_reader.h"
#include "resources/scene/scene_writer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <stdexcept>

namespace {

// Scene material flags of the lightmap material: its texture is clamped at
// the edges and modulates the surface in the second texture stage.
constexpr uint32_t kSceneMaterialClamp = 0x10;
constexpr uint32_t kSceneMaterialStage1Modulate = 0x400;
// Lights of any other type add nothing to the baked light, apart from those named Ambient, which
// are picked by name.
constexpr uint32_t kPointLight = 1;
// Two nodes that name each other as parent would otherwise be followed forever.
constexpr int kMaxParentDepth = 64;

// A point is scaled, then rotated, then moved. The scale is a single factor, so it does not bend
// the direction of normals.
struct Placement {
  Quaternion rotation{0.0f, 0.0f, 0.0f, 1.0f};
  Vec3 position{0.0f, 0.0f, 0.0f};
  float scale = 1.0f;
};

// The node's world placement through its parents (a damaged chain stops at
// kMaxParentDepth).
Placement WorldPlacement(const SceneDb& db, const SceneNode& node) {
  Placement p{node.rotation, node.position, node.scale};
  const SceneNode* at = &node;
  for (int depth = 0; depth < kMaxParentDepth && !at->parentName.empty(); ++depth) {
    auto parent = db.nodes.find(at->parentName);
    // A parent name without a node ends the chain, and the last node found counts as the root.
    if (parent == db.nodes.end()) break;
    at = &parent->second;
    Vec3 turned;
    // The position so far is in the parent's space, so the parent's scale and rotation apply
    // before its position is added. A child at x 2 under an unturned parent of scale 3 at x 10
    // ends up at x 16.
    QuatRotateVec3(&turned, at->rotation, Vec3{p.position.x * at->scale, p.position.y * at->scale,
                                               p.position.z * at->scale});
    p.position = Vec3{turned.x + at->position.x, turned.y + at->position.y, turned.z + at->position.z};
    Quaternion q;
    // The parent's rotation is the left operand, because it acts after the child's. The product
    // goes into q first, as p.rotation is still being read.
    QuatMultiply(&q, at->rotation, p.rotation);
    p.rotation = q;
    p.scale *= at->scale;
  }
  return p;
}

Vec3 ToWorld(const Placement& p, const Vec3& local) {
  Vec3 turned;
  QuatRotateVec3(&turned, p.rotation, Vec3{local.x * p.scale, local.y * p.scale, local.z * p.scale});
  return Vec3{turned.x + p.position.x, turned.y + p.position.y, turned.z + p.position.z};
}

// A zero vector comes back as zero instead of being divided by its length.
Vec3 Unit(const Vec3& v) {
  const float length = std::sqrt(Vec3LengthSq(v));
  return length > 0.0f ? Vec3{v.x / length, v.y / length, v.z / length} : Vec3{0.0f, 0.0f, 0.0f};
}

float Channel(uint32_t colour, int shift) { return static_cast<float>((colour >> shift) & 0xFF); }

// Flat shading for a mesh without normals: each corner its face's normal, as
// the compiled face plane (the side the renderer draws) gives it.
void GiveFaceNormals(SceneMesh& mesh) {
  // Normals that are present are kept. The new ones are stored in the mesh itself, so a second
  // node using the same mesh finds them here and skips the work.
  if (!mesh.cornerNormals.empty()) return;
  CompiledMesh compiled;
  CompileMesh(mesh, compiled, kCompileRender);
  mesh.cornerNormals.resize(mesh.cornerCount);
  // Three corners in a row belong to one face: corners 0 to 2 take plane 0, corners 3 to 5 plane
  // 1.
  for (uint32_t c = 0; c < mesh.cornerCount; ++c) mesh.cornerNormals[c] = compiled.facePlanes[c / 3].normal;
}

// The light times the surface's own colour (the material's first colour;
// white without one), as the drawn colour replaces the material's.
uint32_t Lit(uint32_t light, uint32_t surface) {
  uint32_t out = 0xFF000000u;
  // Multiplies red, green and blue as fractions of 255, with 127 added to round to nearest. Light
  // 200 on surface 128 gives 25727 / 255 = 100, and a white surface returns the light unchanged.
  for (int shift = 0; shift <= 16; shift += 8)
    out |= ((((light >> shift) & 0xFF) * ((surface >> shift) & 0xFF) + 127) / 255) << shift;
  return out;
}

// A slot without a name, or a name without a material, counts as white, which leaves the light as
// it is in Lit.
uint32_t MaterialColour(const SceneDb& db, const SceneMesh& mesh, size_t slot) {
  if (slot >= mesh.materialNames.size()) return 0xFFFFFFFFu;
  auto it = db.materials.find(mesh.materialNames[slot]);
  return it == db.materials.end() ? 0xFFFFFFFFu : it->second.colour1;
}

// One colour per lit vertex; the lit vertices come material by material.
void Prelight(const SceneDb& db, SceneNode& node, const SceneMesh& mesh) {
  CompiledMesh compiled;
  CompileMesh(mesh, compiled, kCompileRender);
  const Placement place = WorldPlacement(db, node);
  // Old colours are dropped first, so baking again replaces them instead of appending.
  node.values.clear();
  size_t slot = 0;
  // slotEnd is the first lit vertex past the current material. With counts 4, 0, 3, vertices 0 to
  // 3 use slot 0; at vertex 4 the loop below steps over the empty slot 1 and lands on slot 2,
  // ending at 7. Without counts, slot 0 covers them all.
  int32_t slotEnd = compiled.materialLitCounts.empty() ? compiled.litVertexCount : compiled.materialLitCounts[0];
  for (int32_t j = 0; j < compiled.litVertexCount; ++j) {
    while (j >= slotEnd && slot + 1 < compiled.materialLitCounts.size()) slotEnd += compiled.materialLitCounts[++slot];
    const Vec3& v = compiled.vertices[compiled.litVertexVertex[j]];
    const Vec4& n = compiled.litNormals[compiled.litVertexNormal[j]];
    Vec3 normal;
    QuatRotateVec3(&normal, place.rotation, Vec3{n.x, n.y, n.z});
    node.values.push_back(Lit(SceneLightAt(db, ToWorld(place, v), Unit(normal)), MaterialColour(db, mesh, slot)));
  }
}

// Lights a grid over the mesh's x and z extent, then sets up the material and the texture pairs
// that lay this picture over the mesh. Needs at least one vertex, which PrelightScene checks
// beforehand.
LightmapPicture Lightmap(SceneDb& db, const std::string& key, SceneNode& node, SceneMesh& mesh) {
  Vec3 lo = mesh.vertices.front(), hi = lo;
  for (uint32_t i = 0; i < mesh.vertexCount; ++i) {
    const Vec3& v = mesh.vertices[i];
    lo = Vec3{std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
    hi = Vec3{std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
  }
  // The lower limit keeps the divisions below defined for a mesh with no extent in x or z.
  const float width = std::max(hi.x - lo.x, 1e-3f), depth = std::max(hi.z - lo.z, 1e-3f);
  LightmapPicture picture;
  std::string upper = key;
  for (char& ch : upper) ch = (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch;
  picture.textureFile = upper + "@.TGA";
  // The picture samples the mesh's top (smallest y: up is -y) seen from above.
  const Placement place = WorldPlacement(db, node);
  Vec3 up;
  QuatRotateVec3(&up, place.rotation, Vec3{0.0f, -1.0f, 0.0f});
  for (uint32_t y = 0; y < kLightmapSize; ++y) {
    for (uint32_t x = 0; x < kLightmapSize; ++x) {
      // Samples at the middle of each texel: column 0 lies at 0.5 / 64 = 0.0078 of the width and
      // column 63 at 0.9922.
      const float u = (static_cast<float>(x) + 0.5f) / kLightmapSize, v = (static_cast<float>(y) + 0.5f) / kLightmapSize;
      const Vec3 local{lo.x + u * width, lo.y, lo.z + v * depth};
      picture.argb.push_back(SceneLightAt(db, ToWorld(place, local), Unit(up)));
    }
  }
  const std::string materialName = key + "_LM";
  // Creates the material or takes over one of that name. Only the material table grows here, so
  // the caller's loop over the nodes stays valid.
  SceneMaterial& material = db.materials[materialName];
  material.rec = kSceneMaterialRecordVersion;
  material.name = materialName;
  material.textureFile = picture.textureFile;
  material.colour1 = material.colour2 = 0xFFFFFFFFu;
  material.colour3 = material.colour4 = 0xFF000000u;
  material.materialFlags = kSceneMaterialClamp | kSceneMaterialStage1Modulate;
  node.materialNames = {materialName};
  // The node now has a single material name, so every face points at index 0.
  node.entryMaterials.assign(mesh.faceCount, 0);
  node.entries.clear();
  // The second texture set is drawn only after a first: a mesh without its
  // own pairs gets the lightmap's.
  const bool givePairs = mesh.cornerUVs.empty();
  for (uint32_t c = 0; c < mesh.faceCount * 3 && c < mesh.indices.size(); ++c) {
    const Vec3& p = mesh.vertices[mesh.indices[c]];
    const Vec2 uv{(p.x - lo.x) / width, (p.z - lo.z) / depth};
    // Entries hold integers, so the floats are stored by their bits. With lo.x 10 and width 20, a
    // corner at x 15 gets u 0.25, stored as 0x3E800000.
    node.entries.push_back(ScenePair32{std::bit_cast<uint32_t>(uv.x), std::bit_cast<uint32_t>(uv.y)});
    // The flag was set before the loop; asking here whether cornerUVs is empty would stop after
    // the first corner.
    if (givePairs) mesh.cornerUVs.push_back(uv);
  }
  return picture;
}

}  // namespace

// Sums the lights as floats and packs them only at the end, so several weak lights do not lose
// their fractions one by one. The normal must have length 1, because its dot product with the
// light direction is used as a cosine.
uint32_t SceneLightAt(const SceneDb& db, const Vec3& point, const Vec3& normal) {
  float r = 0.0f, g = 0.0f, b = 0.0f;
  for (const auto& [key, light] : db.lights) {
    if (light.name == "Ambient") {
      r += Channel(light.colour1, 16), g += Channel(light.colour1, 8), b += Channel(light.colour1, 0);
      continue;
    }
    if (light.lightType != kPointLight) continue;
    const Vec3 toLight{light.position.x - point.x, light.position.y - point.y, light.position.z - point.z};
    const float distance = std::sqrt(Vec3LengthSq(toLight));
    // A point exactly at the light has no direction to it and counts as fully facing, which also
    // avoids dividing by zero.
    const float facing = distance > 0.0f ? Vec3Dot(normal, toLight) / distance : 1.0f;
    if (facing <= 0.0f) continue;
    float strength = 1.0f;
    if (distance > light.value1) {
      // With value1 100 and value2 50, a point at distance 125 gets half strength and one at 150
      // none. A value2 of 0 cuts the light off sharply at value1.
      strength = light.value2 > 0.0f ? 1.0f - (distance - light.value1) / light.value2 : 0.0f;
    }
    if (strength <= 0.0f) continue;
    const float k = facing * strength * light.value5;
    r += Channel(light.colour2, 16) * k, g += Channel(light.colour2, 8) * k, b += Channel(light.colour2, 0) * k;
  }
  // Overbright sums are capped and fractions dropped: 300 becomes 255 and 99.9 becomes 99.
  auto byte = [](float c) { return static_cast<uint32_t>(std::clamp(c, 0.0f, 255.0f)); };
  return 0xFF000000u | byte(r) << 16 | byte(g) << 8 | byte(b);
}

// Changes the database in place, node by node in key order, and the pictures come back in that
// order. When a node throws, the nodes before it have already been baked.
std::vector<LightmapPicture> PrelightScene(SceneDb& db) {
  std::vector<LightmapPicture> pictures;
  for (auto& [key, node] : db.nodes) {
    if (!(node.flags & (kPrelightPrelit | kPrelightLightmapped))) continue;
    auto mesh = db.meshes.find(node.meshName);
    if (mesh == db.meshes.end()) throw std::runtime_error("node \"" + key + "\": no mesh \"" + node.meshName + "\"");
    const std::string problem = CheckSceneMesh(mesh->second);
    if (!problem.empty() || mesh->second.vertices.empty())
      throw std::runtime_error("node \"" + key + "\": mesh \"" + node.meshName + "\": " +
                               (problem.empty() ? std::string("no vertices") : problem));
    // Has to come before Prelight, which compiles the mesh and reads its lit normals.
    GiveFaceNormals(mesh->second);
    // Lightmapped nodes get prelit colours too, for the lighting mode that
    // draws every node with its prelit colours.
    Prelight(db, node, mesh->second);
    if (node.flags & kPrelightLightmapped) pictures.push_back(Lightmap(db, key, node, mesh->second));
  }
  return pictures;
}
