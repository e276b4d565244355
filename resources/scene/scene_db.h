// The scene database: the named meshes, nodes, materials, keyframe
// animations, lights and extras of one .db scene file, held in memory while a
// loader turns them into model slots, compiled meshes, frame hierarchies and
// tracks. Every map is ordered by byte-wise key comparison, so walks over the
// nodes (instancing, numbering) visit them in a fixed order.
#pragma once

#include "math/mesh_faces.h"
#include "math/vec.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The newest file version this reader understands.
inline constexpr uint32_t kSceneDbMaxVersion = 11;

struct SceneMesh {
  uint32_t rec = 0;
  std::string name;
  std::string secondName;
  // Oriented bounding box: centre x, y, z; radius (length of the three axis
  // scales); three rotation rows of three floats; three axis scales.
  std::array<float, 16> placement{};
  uint32_t vertexCount = 0;
  uint32_t faceCount = 0;
  uint32_t cornerCount = 0;
  std::vector<std::string> materialNames;
  std::vector<Vec3> vertices;
  std::vector<uint32_t> vertexWords;
  std::vector<uint8_t> faceMaterials;
  std::vector<Vec3> faceNormals;  // stored by records up to version 5 only
  std::vector<uint32_t> faceWalls;
  std::vector<uint16_t> indices;
  std::vector<uint32_t> cornerColours;
  std::vector<Vec3> cornerNormals;
  std::vector<Vec2> cornerUVs;
  std::vector<Vec2> cornerUVs2;
  std::vector<Vec2> cornerUVs3;
  std::vector<uint32_t> cornerWords;
  std::vector<uint16_t> faceWords16;
  std::vector<uint16_t> materialFaceCounts;
  std::vector<std::string> boneNames;
  std::vector<uint8_t> vertexBones;
  std::vector<uint16_t> cornerLitVertex;
  std::vector<uint16_t> materialLitCounts;
  std::vector<uint16_t> litVertexVertex;
  std::vector<uint16_t> litVertexNormal;
  std::vector<Vec3> litNormals;
  std::vector<Plane> facePlanes;
  std::vector<Plane> edgePlanes;
};

struct ScenePair32 {
  uint32_t first = 0;
  uint32_t second = 0;
};

struct SceneNode {
  uint32_t rec = 0;
  std::string name;
  std::string kindName;  // "skeleton" marks a skeleton node
  std::string meshName;
  std::string parentName;  // empty: a root
  Quaternion rotation{0.0f, 0.0f, 0.0f, 1.0f};
  Vec3 position{0.0f, 0.0f, 0.0f};
  float scale = 1.0f;
  uint32_t flags = 0;  // 1 marks a skeleton node
  std::vector<uint32_t> values;
  std::vector<ScenePair32> entries;
  std::vector<std::string> materialNames;
  std::vector<uint16_t> entryMaterials;
};

struct SceneMaterial {
  uint32_t rec = 0;
  std::string name;
  std::string name2;
  std::string textureFile;  // empty: no texture
  std::array<std::string, 4> otherNames;  // name4 to name7
  uint32_t colour1 = 0;
  uint32_t colour2 = 0;
  uint32_t colour3 = 0;
  uint32_t colour4 = 0;
  float value1 = 0.0f;
  float transparency = 0.0f;
  uint32_t materialFlags = 0;
  float value2 = 1.0f;
};

// Keys of a SceneAnimation. Only the time and the value drive the game; the
// words after the value are kept as stored (the 76/36/60-byte layouts).
struct SceneRotationKey {
  int32_t time = 0;
  Quaternion value{0.0f, 0.0f, 0.0f, 1.0f};
  std::array<uint32_t, 14> rest{};
};
struct SceneScaleKey {
  int32_t time = 0;
  Vec3 value{1.0f, 1.0f, 1.0f};  // x is the uniform scale
  std::array<uint32_t, 5> rest{};
};
struct ScenePositionKey {
  int32_t time = 0;
  Vec3 value{0.0f, 0.0f, 0.0f};
  std::array<uint32_t, 11> rest{};
};
struct ScenePointListKey {
  std::string name;
  int32_t time = 0;
  std::vector<Vec3> points;
  std::array<uint32_t, 5> rest{};
};
struct SceneNote {
  int32_t time = 0;
  std::string text;
};
struct SceneLinearRotationKey {
  int32_t time = 0;
  Quaternion value{0.0f, 0.0f, 0.0f, 1.0f};
};
struct SceneLinearVec3Key {
  int32_t time = 0;
  Vec3 value{0.0f, 0.0f, 0.0f};
};

struct SceneAnimation {
  uint32_t rec = 0;  // also selects the key layouts
  std::string name;
  std::string secondName;
  uint32_t animWord = 0;
  std::vector<SceneRotationKey> rotationKeys;
  std::vector<SceneScaleKey> scaleKeys;
  std::vector<ScenePositionKey> positionKeys;
  std::vector<ScenePointListKey> pointListKeys;
  std::vector<SceneNote> notes;
  std::vector<SceneLinearRotationKey> linearRotationKeys;
  std::vector<SceneLinearVec3Key> linearScaleKeys;
  std::vector<SceneLinearVec3Key> linearPositionKeys;
};

struct SceneExtra {
  std::string name;
  std::string secondName;
  Quaternion rotation{0.0f, 0.0f, 0.0f, 1.0f};
  Vec3 position{0.0f, 0.0f, 0.0f};
  std::array<uint32_t, 4> words{};
};

struct SceneLightRecord {
  std::string name;  // "Ambient" names the level's ambient light
  std::string secondName;
  Quaternion rotation{0.0f, 0.0f, 0.0f, 1.0f};
  Vec3 position{0.0f, 0.0f, 0.0f};
  uint32_t colour1 = 0;
  uint32_t colour2 = 0;
  uint32_t colour3 = 0;
  float value1 = 0.0f;  // range
  float value2 = 0.0f;  // attenuation 1
  float value3 = 0.0f;  // attenuation 2
  float value4 = 0.0f;  // cone angle
  float value5 = 0.0f;  // intensity
  uint32_t lightType = 0;
};

class SceneDb {
 public:
  // Empties the seven maps (the version and header stay).
  void Clear();
  bool Empty() const;

  uint32_t header = 0;  // the file's first four bytes, never interpreted
  uint32_t version = 0;
  std::map<std::string, std::string> stringTable;
  std::map<std::string, SceneMesh> meshes;
  std::map<std::string, SceneNode> nodes;
  std::map<std::string, SceneMaterial> materials;
  std::map<std::string, SceneAnimation> animations;
  std::map<std::string, SceneExtra> extras;
  std::map<std::string, SceneLightRecord> lights;
};

// The one scene database every loader reads its scene file into.
extern SceneDb CurrentSceneDb;
