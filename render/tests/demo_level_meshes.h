// The meshes of the demo level's scene file compiled for drawing, for the
// drawing tests that show them (KVX_GAME_DIR names the built demo game).
#pragma once

#include "math/vec.h"
#include "render/material.h"
#include "resources/archive_manager.h"
#include "resources/scene/model_mesh.h"
#include "resources/scene/scene_file.h"

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>

// The meshes of the demo level's scene file, compiled for drawing; the
// floor also gets a lighting normal per corner (its faces' own), so that a
// draw light can light it.
inline std::map<std::string, ModelMesh> DemoLevelMeshes(std::string* why) {
  std::map<std::string, ModelMesh> meshes;
  const char* dir = std::getenv("KVX_GAME_DIR");
  char buf[4096];
  const std::string previous = getcwd(buf, sizeof buf) ? buf : ".";
  if (!dir || chdir(dir) != 0) {
    *why = "the demo game directory is not built";
    return meshes;
  }
  SceneDb db;
  ArchiveManager& archives = TheArchiveManager();
  archives.AddArchive("Level", "Datas/Level25.gtz", "");
  archives.SelectArchive("Level");
  OpenSceneFile("DATAS\\LEVEL25\\LEVEL25.DB", db);
  archives.CloseArchive("Level");
  if (chdir(previous.c_str()) != 0) *why = "cannot return to " + previous;
  std::map<std::string, Material> none;
  for (auto& [key, source] : db.meshes) {
    if (source.name == "r1_sol_part") {
      source.cornerNormals.clear();
      for (uint32_t c = 0; c < source.cornerCount; ++c) {
        const uint16_t* f = &source.indices[c / 3 * 3];
        Vec3 e1, e2, n;
        Vec3Sub(&e1, source.vertices[f[1]], source.vertices[f[0]]);
        Vec3Sub(&e2, source.vertices[f[2]], source.vertices[f[0]]);
        Vec3Cross(&n, e1, e2);
        const float length = std::sqrt(Vec3LengthSq(n));
        source.cornerNormals.push_back(Vec3{n.x / length, n.y / length, n.z / length});
      }
    }
    CompileModelMesh(source, meshes[source.name], none, kCompileRender);
  }
  return meshes;
}

