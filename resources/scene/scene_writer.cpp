// The .db writer, field for field the mirror of the reader.
#include "resources/scene/scene_writer.h"

#include <cstring>
#include <string>

namespace {

// Builds a scene file in memory from a database, in the order the reader takes it apart. Out
// collects the bytes, with numbers going through Raw and lists starting with their count.
// WriteSceneDb writes the header and version, then passes the maps that version has to WriteMap,
// which calls a function that lays out one record. The version tests have to match those of the
// reader, because the file has no field markers and a missing or extra list shifts all that
// follows.
class Out {
 public:
  std::vector<uint8_t> bytes;

  template <class T>
  void Raw(T value) {
    // Copies the value in the machine's own byte order, with the width taken from its type. On a
    // little-endian machine the uint32_t 1 becomes 01 00 00 00, so passing another integer type
    // would change the layout.
    uint8_t b[sizeof(T)];
    std::memcpy(b, &value, sizeof(T));
    bytes.insert(bytes.end(), b, b + sizeof(T));
  }
  void U32(uint32_t v) { Raw(v); }
  void F32(float v) { Raw(v); }
  // The comma operator runs these from left to right, which fixes their order in the file;
  // function arguments would give no such promise.
  void V3(const Vec3& v) { F32(v.x), F32(v.y), F32(v.z); }
  void Quat(const Vec4& q) { F32(q.x), F32(q.y), F32(q.z), F32(q.w); }
  void UV(const Vec2& v) { F32(v.x), F32(v.y); }
  void PlaneValue(const Plane& p) { V3(p.normal), F32(p.d); }
  // The text, its terminating NUL, and the length + 1.
  void String(const std::string& s) {
    // "abc" is written as 4, three letters and a NUL, 8 bytes in all. An empty string still takes
    // 5 bytes: the length 1 and the NUL.
    U32(static_cast<uint32_t>(s.size() + 1));
    bytes.insert(bytes.end(), s.begin(), s.end());
    bytes.push_back(0);
  }
  void Zeros(size_t n) { bytes.insert(bytes.end(), n, 0); }
  template <class T, class F>
  void List(const std::vector<T>& list, F writeOne) {
    U32(static_cast<uint32_t>(list.size()));
    for (const T& v : list) writeOne(v);
  }
  template <class T>
  void NumberList(const std::vector<T>& list) {
    // The element type decides the width, so a list of uint16_t takes two bytes per number after
    // its four-byte count.
    List(list, [&](T v) { Raw(v); });
  }
  void StringList(const std::vector<std::string>& list) {
    List(list, [&](const std::string& s) { String(s); });
  }
  // With a count of 0 no elements follow, so this fits an old list of whatever element type.
  void EmptyList() { U32(0); }
  template <size_t N>
  void Words(const std::array<uint32_t, N>& words) {
    for (uint32_t w : words) U32(w);
  }
};

void WriteMesh(Out& o, const SceneMesh& m) {
  const uint32_t rec = m.rec;
  o.U32(rec);
  if (rec == 0) return;
  o.String(m.name);
  o.String(m.secondName);
  // placement[3] is left out, because ReadMesh works it out again from the half sizes in 13 to 15.
  o.F32(m.placement[0]), o.F32(m.placement[1]), o.F32(m.placement[2]);
  for (int axis = 0; axis < 3; ++axis) {
    for (int k = 0; k < 3; ++k) o.F32(m.placement[4 + axis * 3 + k]);
    o.F32(m.placement[13 + axis]);
  }
  o.U32(m.vertexCount), o.U32(m.faceCount), o.U32(m.cornerCount);
  o.StringList(m.materialNames);
  o.List(m.vertices, [&](const Vec3& v) { o.V3(v); });
  o.NumberList(m.vertexWords);
  if (rec <= 7) o.EmptyList();
  o.NumberList(m.faceMaterials);
  if (rec <= 5) {
    // Old layouts store normals; the planes are rebuilt from them.
    if (!m.faceNormals.empty() || m.facePlanes.empty()) {
      o.List(m.faceNormals, [&](const Vec3& v) { o.V3(v); });
    } else {
      o.List(m.facePlanes, [&](const Plane& p) { o.V3(p.normal); });
    }
  }
  o.NumberList(m.faceWalls);
  o.NumberList(m.indices);
  o.NumberList(m.cornerColours);
  o.List(m.cornerNormals, [&](const Vec3& v) { o.V3(v); });
  o.List(m.cornerUVs, [&](const Vec2& v) { o.UV(v); });
  o.List(m.cornerUVs2, [&](const Vec2& v) { o.UV(v); });
  o.List(m.cornerUVs3, [&](const Vec2& v) { o.UV(v); });
  o.NumberList(m.cornerWords);
  if (rec <= 5) o.EmptyList();
  if (rec >= 4) {
    o.NumberList(m.faceWords16);
    o.NumberList(m.materialFaceCounts);
    // Inside this block the test means versions 4 and 5.
    if (rec <= 5) o.EmptyList();
    o.StringList(m.boneNames);
    o.NumberList(m.vertexBones);
    o.NumberList(m.cornerLitVertex);
    o.NumberList(m.materialLitCounts);
    o.NumberList(m.litVertexVertex);
    o.NumberList(m.litVertexNormal);
    o.List(m.litNormals, [&](const Vec3& v) { o.V3(v); });
    if (rec == 5) o.EmptyList();
  }
  if (rec >= 6) {
    o.List(m.facePlanes, [&](const Plane& p) { o.PlaneValue(p); });
    o.List(m.edgePlanes, [&](const Plane& p) { o.PlaneValue(p); });
  }
}

void WriteNode(Out& o, const SceneNode& n) {
  o.U32(n.rec);
  if (n.rec == 0) return;
  o.String(n.name), o.String(n.kindName), o.String(n.meshName), o.String(n.parentName);
  o.Quat(n.rotation);
  o.V3(n.position);
  o.F32(n.scale);
  // Fields that the record version lacks are left out even when the record holds them: the entries
  // of a version 9 node are not written.
  if (n.rec >= 7) o.U32(n.flags);
  if (n.rec >= 9) o.NumberList(n.values);
  if (n.rec >= 10) {
    o.List(n.entries, [&](const ScenePair32& p) { o.U32(p.first), o.U32(p.second); });
    o.StringList(n.materialNames);
    o.NumberList(n.entryMaterials);
  }
}

void WriteMaterial(Out& o, const SceneMaterial& m) {
  o.U32(m.rec);
  if (m.rec == 0) return;
  o.String(m.name), o.String(m.name2), o.String(m.textureFile);
  for (const std::string& s : m.otherNames) o.String(s);
  o.U32(m.colour1), o.U32(m.colour2), o.U32(m.colour3), o.U32(m.colour4);
  o.F32(m.value1), o.F32(m.transparency);
  o.U32(m.materialFlags);
  if (m.rec >= 4) o.F32(m.value2);
}

void WriteAnimation(Out& o, const SceneAnimation& a) {
  o.U32(a.rec);
  if (a.rec == 0) return;
  const bool old = a.rec < 9;
  o.String(a.name), o.String(a.secondName);
  o.U32(a.animWord);
  o.List(a.rotationKeys, [&](const SceneRotationKey& k) {
    o.Raw(k.time), o.Quat(k.value);
    // Stands for the 16 bytes that ReadAnimation skips in old keys. The zeros keep the words after
    // them in place.
    if (old) o.Zeros(16);
    o.Words(k.rest);
  });
  o.List(a.scaleKeys, [&](const SceneScaleKey& k) {
    o.Raw(k.time), o.V3(k.value);
    if (old) o.Zeros(12);
    o.Words(k.rest);
  });
  o.List(a.positionKeys, [&](const ScenePositionKey& k) {
    o.Raw(k.time), o.V3(k.value);
    if (old) o.Zeros(12);
    o.Words(k.rest);
  });
  o.List(a.pointListKeys, [&](const ScenePointListKey& k) {
    o.String(k.name), o.Raw(k.time);
    o.List(k.points, [&](const Vec3& v) { o.V3(v); });
    o.Words(k.rest);
  });
  if (a.rec >= 4) o.List(a.notes, [&](const SceneNote& n) { o.Raw(n.time), o.String(n.text); });
  if (a.rec >= 11) {
    o.List(a.linearRotationKeys, [&](const SceneLinearRotationKey& k) { o.Raw(k.time), o.Quat(k.value); });
    o.List(a.linearScaleKeys, [&](const SceneLinearVec3Key& k) { o.Raw(k.time), o.V3(k.value); });
    o.List(a.linearPositionKeys, [&](const SceneLinearVec3Key& k) { o.Raw(k.time), o.V3(k.value); });
  }
}

void WriteExtra(Out& o, const SceneExtra& e) {
  o.String(e.name), o.String(e.secondName);
  o.Quat(e.rotation), o.V3(e.position);
  o.Words(e.words);
}

void WriteLight(Out& o, const SceneLightRecord& l) {
  o.String(l.name), o.String(l.secondName);
  o.Quat(l.rotation), o.V3(l.position);
  o.U32(l.colour1), o.U32(l.colour2), o.U32(l.colour3);
  o.F32(l.value1), o.F32(l.value2), o.F32(l.value3), o.F32(l.value4), o.F32(l.value5);
  o.U32(l.lightType);
}

template <class Record, class F>
void WriteMap(Out& o, const std::map<std::string, Record>& map, F writeRecord) {
  o.U32(static_cast<uint32_t>(map.size()));
  // std::map is walked in key order, so the same records give the same bytes whatever order they
  // were added in. The key is written apart from the record, which carries a name of its own.
  for (const auto& [key, record] : map) {
    o.String(key);
    writeRecord(o, record);
  }
}

}  // namespace

std::vector<uint8_t> WriteSceneDb(const SceneDb& db) {
  Out o;
  o.U32(db.header);
  o.U32(db.version);
  // The database version alone decides which maps go out. Version 0 gives just the 8 bytes of
  // header and version, and lights held by a version 1 database are not written.
  if (db.version >= 1) {
    WriteMap(o, db.stringTable, [](Out& out, const std::string& text) { out.String(text); });
    WriteMap(o, db.meshes, WriteMesh);
    WriteMap(o, db.nodes, WriteNode);
    WriteMap(o, db.materials, WriteMaterial);
    WriteMap(o, db.animations, WriteAnimation);
  }
  if (db.version >= 2) {
    WriteMap(o, db.extras, WriteExtra);
    WriteMap(o, db.lights, WriteLight);
  }
  // The count of an empty map, where the reader expects the old lists of versions 3 to 8.
  if (db.version >= 3 && db.version <= 8) o.U32(0);
  // bytes is a member, so a plain return would copy it; the move hands over its buffer.
  return std::move(o.bytes);
}
