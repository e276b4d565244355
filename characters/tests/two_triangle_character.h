// A character for the draw-style tests: a skeleton of one node at the
// origin and a skin of two triangles 16 units ahead, on one white material,
// as the second node of the skin (the node the styles draw).
#pragma once

#include "characters/perso.h"
#include "render/material.h"
#include "render/tests/test_mesh_builder.h"
#include "resources/scene/compiled_mesh.h"
#include "resources/scene/mesh_object.h"

#include <memory>

struct TwoTriangleCharacter {
  TwoTriangleCharacter() {
    perso.model.nodes.push_back(
        std::make_unique<MeshNode>(&perso.model.frame, Vec3{0, 0, 0}, Quaternion{0, 0, 0, 1}, 1.0f));
    TestMeshBuilder b;
    const uint16_t a = b.Vertex(-1, -1, 16), c = b.Vertex(0, 1, 16), d = b.Vertex(1, -1, 16);
    const uint16_t e = b.Vertex(2, -1, 16), f = b.Vertex(3, 1, 16), g = b.Vertex(4, -1, 16);
    b.Face(a, c, d);
    b.Face(e, f, g);
    skin = b.Build();
    skin.materialFaceCounts = {2};
    skin.materialGroupCount = 1;
    material.diffuse = Vec4{1, 1, 1, 1};
    skin.materials = {&material};
    skin.boneVertexCounts = {static_cast<uint16_t>(skin.vertexCount)};
    for (int i = 0; i < 2; ++i)
      perso.secondModel.nodes.push_back(
          std::make_unique<MeshNode>(&perso.secondModel.frame, Vec3{0, 0, 0}, Quaternion{0, 0, 0, 1}, 1.0f));
    perso.secondModel.nodes[1]->mesh = &skin;
  }
  ~TwoTriangleCharacter() {
    perso.model.nodes.clear();
    perso.secondModel.nodes.clear();
  }
  TwoTriangleCharacter(const TwoTriangleCharacter&) = delete;
  TwoTriangleCharacter& operator=(const TwoTriangleCharacter&) = delete;

  CompiledMesh skin;
  Material material;
  Perso perso;
};
