// The sequential reader of .db scene files: header, version, then the maps
// of string-table entries, meshes, nodes, materials, animations, extras and
// lights, each record laid out by its own record version.
#include "resources/scene/scene_reader.h"

#include "resources/scene/scene_input.h"

#include <cmath>

// Turns the bytes of a scene file into database records in one forward pass. LoadSceneDb reads the
// header and version, then calls ReadMap for the maps that version has, and ReadMap hands each
// keyed record to the function that knows its layout. They share one SceneInput whose position
// moves with the reads, so the order of the reads is the file format: dropping or swapping one
// shifts all that follows. Records go into a working copy that replaces the caller's database at
// the very end. A failure surfaces as SceneDbError, whose message joins the file name and the
// reason.
SceneDbError::SceneDbError(const std::string& file, const std::string& reason)
    : Zentrik::CException("Load, invalid .db file: " + file + ": " + reason), file_(file), reason_(reason) {}

namespace {

// Which lists are present depends on the record version. Version 0 has no fields after the version
// word, so the rest of the record is left as it was.
void ReadMesh(SceneInput& in, SceneMesh& m) {
  m.rec = in.U32("record version");
  const uint32_t rec = m.rec;
  if (rec == 0) return;
  m.name = in.String("name");
  in.SetContext("mesh \"" + m.name + "\"");
  m.secondName = in.String("second name");
  Vec3 t = in.V3("placement");
  m.placement[0] = t.x;
  m.placement[1] = t.y;
  m.placement[2] = t.z;
  // The file puts each axis's half size right after its direction, while placement keeps the
  // directions in 4 to 12 and the half sizes in 13 to 15. Axis 1, for example, goes to 7, 8, 9 and
  // 14.
  for (int axis = 0; axis < 3; ++axis) {
    Vec3 row = in.V3("placement");
    m.placement[4 + axis * 3] = row.x;
    m.placement[5 + axis * 3] = row.y;
    m.placement[6 + axis * 3] = row.z;
    m.placement[13 + axis] = in.F32("placement");
  }
  // Slot 3 is not in the file. It is the length of the half-size vector: half sizes 2, 3 and 4
  // give sqrt(29), about 5.39.
  float s0 = m.placement[13], s1 = m.placement[14], s2 = m.placement[15];
  m.placement[3] = std::sqrt(s0 * s0 + s1 * s1 + s2 * s2);
  m.vertexCount = in.U32("vertexCount");
  m.faceCount = in.U32("faceCount");
  m.cornerCount = in.U32("cornerCount");
  in.StringList(m.materialNames, "materialNames");
  in.List(m.vertices, 12, "vertices", [&] { return in.V3("vertices"); });
  in.NumberList(m.vertexWords, "vertexWords");
  // Lists of old layouts are read into these locals and dropped; reading them is what moves the
  // input on to the next field.
  std::vector<uint16_t> legacy16;
  std::vector<uint32_t> legacy32;
  std::vector<Vec3> legacyVec;
  if (rec <= 7) in.NumberList(legacy16, "legacy vertex list");
  in.NumberList(m.faceMaterials, "faceMaterials");
  // Up to version 5 a face has only a normal here. The plane distance is worked out after the mesh
  // check.
  if (rec <= 5) in.List(m.faceNormals, 12, "faceNormals", [&] { return in.V3("faceNormals"); });
  in.NumberList(m.faceWalls, "faceWalls");
  in.NumberList(m.indices, "indices");
  in.NumberList(m.cornerColours, "cornerColours");
  in.List(m.cornerNormals, 12, "cornerNormals", [&] { return in.V3("cornerNormals"); });
  in.List(m.cornerUVs, 8, "cornerUVs", [&] { return in.UV("cornerUVs"); });
  in.List(m.cornerUVs2, 8, "cornerUVs2", [&] { return in.UV("cornerUVs2"); });
  in.List(m.cornerUVs3, 8, "cornerUVs3", [&] { return in.UV("cornerUVs3"); });
  in.NumberList(m.cornerWords, "cornerWords");
  if (rec <= 5) in.List(legacyVec, 12, "legacy corner list", [&] { return in.V3("legacy corner list"); });
  if (rec >= 4) {
    in.NumberList(m.faceWords16, "faceWords16");
    in.NumberList(m.materialFaceCounts, "materialFaceCounts");
    if (rec <= 5) in.NumberList(legacy32, "legacy face list");
    in.StringList(m.boneNames, "boneNames");
    in.NumberList(m.vertexBones, "vertexBones");
    in.NumberList(m.cornerLitVertex, "cornerLitVertex");
    in.NumberList(m.materialLitCounts, "materialLitCounts");
    in.NumberList(m.litVertexVertex, "litVertexVertex");
    in.NumberList(m.litVertexNormal, "litVertexNormal");
    in.List(m.litNormals, 12, "litNormals", [&] { return in.V3("litNormals"); });
    // Version 4 has the legacy face list above but not this one.
    if (rec == 5) in.NumberList(legacy16, "legacy lit list");
  }
  if (rec >= 6) {
    in.List(m.facePlanes, 16, "facePlanes", [&] { return in.PlaneValue("facePlanes"); });
    in.List(m.edgePlanes, 16, "edgePlanes", [&] { return in.PlaneValue("edgePlanes"); });
  }
  // This must come before the plane rebuild, which indexes the normals, indices and vertices by
  // faceCount with no bounds checks of its own.
  std::string problem = CheckSceneMesh(m);
  if (!problem.empty()) in.Fail(problem);
  if (rec <= 5) {
    // The target may be a record that was already in the database and has planes, so the lists are
    // emptied before push_back adds to them.
    m.facePlanes.clear();
    m.edgePlanes.clear();
    for (uint32_t f = 0; f < m.faceCount; ++f) {
      const Vec3& n = m.faceNormals[f];
      // A plane holds the points p with dot(n, p) = d, so the first corner of the face gives d.
      // Normal (0, 0, 1) and a corner at z = 3 give d = 3.
      m.facePlanes.push_back(Plane{n, Vec3Dot(n, m.vertices[m.indices[3 * f]])});
    }
  }
}

// Higher versions carry more fields at the end: flags from 7, values from 9, entries and their
// materials from 10. A version 8 record therefore stops after flags.
void ReadNode(SceneInput& in, SceneNode& n) {
  n.rec = in.U32("record version");
  if (n.rec == 0) return;
  n.name = in.String("name");
  in.SetContext("node \"" + n.name + "\"");
  n.kindName = in.String("kindName");
  n.meshName = in.String("meshName");
  n.parentName = in.String("parentName");
  n.rotation = in.Quat("rotation");
  n.position = in.V3("position");
  n.scale = in.F32("scale");
  if (n.rec >= 7) n.flags = in.U32("flags");
  if (n.rec >= 9) in.NumberList(n.values, "values");
  if (n.rec >= 10) {
    in.List(n.entries, 8, "entries", [&] {
      ScenePair32 p;
      p.first = in.U32("entries");
      p.second = in.U32("entries");
      return p;
    });
    in.StringList(n.materialNames, "materialNames");
    in.NumberList(n.entryMaterials, "entryMaterials");
  }
}

void ReadMaterial(SceneInput& in, SceneMaterial& m) {
  m.rec = in.U32("record version");
  if (m.rec == 0) return;
  m.name = in.String("name");
  in.SetContext("material \"" + m.name + "\"");
  m.name2 = in.String("name2");
  m.textureFile = in.String("textureFile");
  // The file stores no count for these names; the size of otherNames sets how many are read.
  for (std::string& s : m.otherNames) s = in.String("names");
  m.colour1 = in.U32("colour1");
  m.colour2 = in.U32("colour2");
  m.colour3 = in.U32("colour3");
  m.colour4 = in.U32("colour4");
  m.value1 = in.F32("value1");
  m.transparency = in.F32("transparency");
  m.materialFlags = in.U32("materialFlags");
  if (m.rec >= 4) m.value2 = in.F32("value2");
}

// N comes from the array, since the file stores no count for these words either.
template <size_t N>
void ReadWords(SceneInput& in, std::array<uint32_t, N>& words, const char* field) {
  for (uint32_t& w : words) w = in.U32(field);
}

void ReadAnimation(SceneInput& in, SceneAnimation& a) {
  a.rec = in.U32("record version");
  const uint32_t rec = a.rec;
  if (rec == 0) return;
  a.name = in.String("name");
  in.SetContext("animation \"" + a.name + "\"");
  a.secondName = in.String("second name");
  a.animWord = in.U32("animWord");
  const bool old = rec < 9;
  // The size is what one key takes in the file: 76 bytes, or 92 below version 9, where 16 unused
  // bytes follow the value. The count is checked against the remaining bytes with it, so it has to
  // change together with the reads in the lambda.
  in.List(a.rotationKeys, old ? 92 : 76, "rotationKeys", [&] {
    SceneRotationKey k;
    k.time = in.I32("rotationKeys");
    k.value = in.Quat("rotationKeys");
    if (old) in.Skip(16, "rotationKeys");
    ReadWords(in, k.rest, "rotationKeys");
    return k;
  });
  in.List(a.scaleKeys, old ? 48 : 36, "scaleKeys", [&] {
    SceneScaleKey k;
    k.time = in.I32("scaleKeys");
    k.value = in.V3("scaleKeys");
    if (old) in.Skip(12, "scaleKeys");
    ReadWords(in, k.rest, "scaleKeys");
    return k;
  });
  in.List(a.positionKeys, old ? 72 : 60, "positionKeys", [&] {
    ScenePositionKey k;
    k.time = in.I32("positionKeys");
    k.value = in.V3("positionKeys");
    if (old) in.Skip(12, "positionKeys");
    ReadWords(in, k.rest, "positionKeys");
    return k;
  });
  // 32 is a lower bound, because the name and the inner point list vary in length.
  in.List(a.pointListKeys, 32, "pointListKeys", [&] {
    ScenePointListKey k;
    k.name = in.String("pointListKeys");
    k.time = in.I32("pointListKeys");
    in.List(k.points, 12, "pointListKeys", [&] { return in.V3("pointListKeys"); });
    ReadWords(in, k.rest, "pointListKeys");
    return k;
  });
  if (rec >= 4) {
    // A note takes at least 8 bytes: its time and the length of its text.
    in.List(a.notes, 8, "notes", [&] {
      SceneNote n;
      n.time = in.I32("notes");
      n.text = in.String("notes");
      return n;
    });
  }
  if (rec >= 11) {
    in.List(a.linearRotationKeys, 20, "linearRotationKeys", [&] {
      SceneLinearRotationKey k;
      k.time = in.I32("linearRotationKeys");
      k.value = in.Quat("linearRotationKeys");
      return k;
    });
    // Scale and position keys share this layout of 4 + 12 = 16 bytes. The field name is passed in
    // so that each list reads under its own name.
    auto vec3Key = [&](const char* field) {
      SceneLinearVec3Key k;
      k.time = in.I32(field);
      k.value = in.V3(field);
      return k;
    };
    in.List(a.linearScaleKeys, 16, "linearScaleKeys", [&] { return vec3Key("linearScaleKeys"); });
    in.List(a.linearPositionKeys, 16, "linearPositionKeys", [&] { return vec3Key("linearPositionKeys"); });
  }
}

// Extras and lights have no record version in front, so nothing in their layout is conditional.
void ReadExtra(SceneInput& in, SceneExtra& e) {
  e.name = in.String("name");
  in.SetContext("extra \"" + e.name + "\"");
  e.secondName = in.String("second name");
  e.rotation = in.Quat("rotation");
  e.position = in.V3("position");
  ReadWords(in, e.words, "values");
}

void ReadLight(SceneInput& in, SceneLightRecord& l) {
  l.name = in.String("name");
  in.SetContext("light \"" + l.name + "\"");
  l.secondName = in.String("second name");
  l.rotation = in.Quat("rotation");
  l.position = in.V3("position");
  l.colour1 = in.U32("colour1");
  l.colour2 = in.U32("colour2");
  l.colour3 = in.U32("colour3");
  l.value1 = in.F32("value1");
  l.value2 = in.F32("value2");
  l.value3 = in.F32("value3");
  l.value4 = in.F32("value4");
  l.value5 = in.F32("value5");
  l.lightType = in.U32("lightType");
}

// count; then key and record. Every element takes at least a key length
// and four bytes of record.
template <class Record, class F>
void ReadMap(SceneInput& in, std::map<std::string, Record>& map, const char* what, F readRecord) {
  in.SetContext("");
  uint32_t n = in.Count(8, what);
  for (uint32_t i = 0; i < n; ++i) {
    // The key is not known yet, so the entry number identifies the record until it has been read.
    // The record functions then put the record's own name in its place.
    in.SetContext(std::string(what) + " entry " + std::to_string(i));
    std::string key = in.String("key");
    in.SetContext(std::string(what) + " \"" + key + "\"");
    // operator[] creates a missing record or returns the present one, so a key that is already in
    // the map, or comes twice in the file, is read over the existing record.
    readRecord(in, map[key]);
  }
  in.SetContext("");
}

}  // namespace

void LoadSceneDb(std::span<const uint8_t> bytes, SceneDb& db, const std::string& fileName) {
  SceneInput in(bytes, fileName);
  uint32_t header = in.U32("header");
  uint32_t version = in.U32("version");
  // Stored before the check, so a file refused for its version still leaves that version in db.
  db.version = version;
  if (version > kSceneDbMaxVersion) {
    in.Fail("version " + std::to_string(version) + " is above " + std::to_string(kSceneDbMaxVersion));
  }
  // Read into a copy so that a damaged file leaves the database as it was.
  SceneDb work;
  if (!db.Empty()) work = db;
  work.header = header;
  work.version = version;
  // Version 0 has no maps, 1 has the first five, 2 and up add extras and lights, and 3 to 8 end
  // with one more map of old lists.
  if (version >= 1) {
    ReadMap(in, work.stringTable, "string table", [](SceneInput& i, std::string& text) { text = i.String("text"); });
    ReadMap(in, work.meshes, "meshes", ReadMesh);
    ReadMap(in, work.nodes, "nodes", ReadNode);
    ReadMap(in, work.materials, "materials", ReadMaterial);
    ReadMap(in, work.animations, "animations", ReadAnimation);
  }
  if (version >= 2) {
    ReadMap(in, work.extras, "extras", ReadExtra);
    ReadMap(in, work.lights, "lights", ReadLight);
  }
  if (version >= 3 && version <= 8) {
    std::map<std::string, std::vector<uint32_t>> legacy;
    ReadMap(in, legacy, "legacy lists",
            [](SceneInput& i, std::vector<uint32_t>& list) { i.NumberList(list, "legacy list"); });
  }
  // Reached only when all reads have succeeded, since a failure leaves by exception.
  db = std::move(work);
}

void ClearAndLoadSceneDb(std::span<const uint8_t> bytes, SceneDb& db, const std::string& fileName) {
  // Unlike LoadSceneDb alone, a failed load leaves no old records behind, because they are gone
  // before reading starts.
  db.Clear();
  LoadSceneDb(bytes, db, fileName);
}
