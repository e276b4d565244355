// Questions asked of instanced models and of the level's objects: parts by
// name or number, level objects by name, vertices and normals placed in the
// world through their bones, vertex counts and reach, the part and world
// normal of a face, and taking a level object out of drawing and collision.
#pragma once

#include "resources/scene/compiled_mesh.h"
#include "resources/scene/mesh_object.h"

#include <string>

// Level objects (LevelRenderObject), exact name; nodes without mesh count in
// the position but never match.
int FindObjectIndexByName(const std::string& name);
MeshNode* FindObjectByName(const std::string& name);

// The first node of the object whose name equals `name` ignoring case.
MeshNode* FindObjectPart(MeshObject& object, const std::string& name);
// The first node whose name carries the same part number ("- %d" from its
// last '-'); none when `name` carries no number.
MeshNode* FindObjectPartByNumber(MeshObject& object, const std::string& name);
// The first node whose name equals `name` after both are upper-cased.
MeshNode* FindNodeFrameByName(MeshObject& object, const std::string& name);
MeshNode* FindObjectFrameByName(MeshObject& object, const std::string& name);

int CountObjectVertices(const MeshObject& object);
int CountObjectLitVertices(const MeshObject& object);
// out[i]: vertex i placed in the world by the skeleton node of its bone.
void ComputeMeshVerticesWorld(MeshObject& skeleton, const CompiledMesh& mesh, Vec3* out);
void GatherLitVertexPositions(const CompiledMesh& mesh, const Vec3* positions, Vec3* out);
void ComputeLitVertexNormalsWorld(MeshObject& skeleton, const CompiledMesh& mesh, Vec3* out);
// The largest world distance from `point` of a skin vertex placed by the
// skeleton; 0 without skin nodes.
float ComputeMaxVertexDistance(MeshObject& skeleton, const MeshObject& skin, const Vec3& point);
MeshNode* GetFacePart(MeshObject& skeleton, const CompiledMesh& mesh, int face);
void GetFaceNormalWorld(Vec3* out, MeshObject& skeleton, const CompiledMesh& mesh, int face);

// Takes the level object out of drawing and collision and asks for the
// object box tree to be refitted.
void ClearLevelObjectFlags(int objectIndex);
