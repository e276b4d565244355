// Fuzz target: the scene file reader over arbitrary bytes, then the
// compilation of every mesh it accepted, skeleton binding of the skins and
// the conversion of every animation.
#include "resources/scene/anim_track.h"
#include "resources/scene/bind_skin.h"
#include "resources/scene/compiled_mesh.h"
#include "resources/scene/mesh_object.h"
#include "resources/scene/model_mesh.h"
#include "resources/scene/scene_reader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SceneDb db;
  try {
    LoadSceneDb(std::span<const uint8_t>(data, size), db, "fuzz.db");
  } catch (const SceneDbError&) {
    return 0;
  }
  std::map<std::string, ModelMesh> meshes;
  std::map<std::string, Material> materials;
  for (const auto& [key, mesh] : db.meshes) {
    if (mesh.vertexCount > 100000 || mesh.faceCount > 100000) continue;
    CompileModelMesh(mesh, meshes[key], materials, kCompileCollision | kCompileRender | kCompileRedMarks);
  }
  MeshObject skin, skeleton;
  InstanceSceneNodes(db, "", meshes, skin, IsNotSkeletonNode);
  InstanceSceneNodes(db, "", meshes, skeleton, IsSkeletonNode);
  for (auto& node : skin.nodes) {
    if (node->mesh) BindSkin(*node->mesh, &node->frame, skeleton);
  }
  for (const auto& [key, animation] : db.animations) {
    AnimTrack track;
    ConvertTrack(animation, track);
    if (!track.positionKeys.empty()) SamplePosition(track, 1.5f);
  }
  return 0;
}
