// Compiling into the two keyed mesh kinds: model meshes with materials and
// level collision meshes with box trees.
#include "resources/scene/level_mesh.h"
#include "resources/scene/model_mesh.h"

void CompileModelMesh(const SceneMesh& source, ModelMesh& mesh, std::map<std::string, Material>& materials,
                      uint32_t compileFlags) {
  CompileMesh(source, mesh, compileFlags);
  for (const std::string& name : source.materialNames) {
    auto it = materials.find(name);
    mesh.materials.push_back(it == materials.end() ? nullptr : &it->second);
  }
}

void CompileSceneMeshes(std::map<std::string, LevelMesh>& meshes) {
  for (const auto& [key, source] : CurrentSceneDb.meshes) {
    if (meshes.count(source.name)) continue;
    LevelMesh& mesh = meshes[source.name];
    CompileMesh(source, mesh, kCompileCollision);
    BuildMeshBoxTree(mesh.Faces(), &mesh.tree, 1);
  }
}
