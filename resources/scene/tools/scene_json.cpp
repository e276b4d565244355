// SceneDb <-> JSON, record by record.
#include "resources/scene/tools/scene_json.h"

#include "resources/scene/tools/scene_json_records.h"
#include "resources/scene/tools/scene_json_values.h"
#include "resources/scene/scene_writer.h"

#include <stdexcept>

using namespace scene_json;

namespace {

// Turns a scene database into JSON text and back. Each record kind has a writer that fills an
// object key by key and a reader that looks up the same keys. The two map helpers run such a
// converter over a name-keyed table, and the public functions at the end do this for each table of
// the database. A mesh, node or material whose rec is 0 is written as that number alone and read
// back with its other fields at their defaults. A key added to a writer must be added to its
// reader too, or its value is lost on the way back.
json MeshToJson(const SceneMesh& m) {
  json o;
  o["rec"] = m.rec;
  if (m.rec == 0) return o;
  o["name"] = S(m.name);
  o["secondName"] = S(m.secondName);
  // List works on vectors only, so the fixed-size placement is copied into one first.
  o["placement"] = List(std::vector<float>(m.placement.begin(), m.placement.end()), F);
  o["vertexCount"] = m.vertexCount;
  o["faceCount"] = m.faceCount;
  o["cornerCount"] = m.cornerCount;
  o["materialNames"] = Strings(m.materialNames);
  o["vertices"] = List(m.vertices, V3);
  o["vertexWords"] = Numbers(m.vertexWords);
  o["faceMaterials"] = Numbers(m.faceMaterials);
  o["faceNormals"] = List(m.faceNormals, V3);
  o["faceWalls"] = Numbers(m.faceWalls);
  o["indices"] = Numbers(m.indices);
  o["cornerColours"] = Numbers(m.cornerColours);
  o["cornerNormals"] = List(m.cornerNormals, V3);
  o["cornerUVs"] = List(m.cornerUVs, V2);
  o["cornerUVs2"] = List(m.cornerUVs2, V2);
  o["cornerUVs3"] = List(m.cornerUVs3, V2);
  o["cornerWords"] = Numbers(m.cornerWords);
  o["faceWords16"] = Numbers(m.faceWords16);
  o["materialFaceCounts"] = Numbers(m.materialFaceCounts);
  o["boneNames"] = Strings(m.boneNames);
  o["vertexBones"] = Numbers(m.vertexBones);
  o["cornerLitVertex"] = Numbers(m.cornerLitVertex);
  o["materialLitCounts"] = Numbers(m.materialLitCounts);
  o["litVertexVertex"] = Numbers(m.litVertexVertex);
  o["litVertexNormal"] = Numbers(m.litVertexNormal);
  o["litNormals"] = List(m.litNormals, V3);
  o["facePlanes"] = List(m.facePlanes, P);
  o["edgePlanes"] = List(m.edgePlanes, P);
  return o;
}

// Reads the arrays that the counts depend on first, then the counts, then the remaining arrays in
// the order the writer puts them. Keys that are absent leave the SceneMesh defaults in place,
// except for the counts and the face walls, which are worked out from the geometry.
SceneMesh MeshFromJson(const json& o) {
  SceneMesh m;
  m.rec = o.Value("rec", kSceneMeshRecordVersion);
  if (m.rec == 0) return m;
  Get(o, "name", m.name, ToS);
  Get(o, "secondName", m.secondName, ToS);
  if (const json* it = o.Find("placement")) {
    // A given placement is read at all 16 positions; only leaving out the whole key keeps the
    // default.
    for (size_t i = 0; i < 16; ++i) m.placement[i] = ToF(it->At(i));
  }
  GetList(o, "materialNames", m.materialNames, ToS);
  GetList(o, "vertices", m.vertices, ToV3);
  GetNumbers(o, "indices", m.indices);
  // The counts fall back on the arrays, so vertices and indices have to be read before this point.
  // With 12 indices and no counts given, faceCount becomes 4 and cornerCount 12. A count that is
  // written out wins over the array, and cornerCount then follows it: a given faceCount of 5 makes
  // the default cornerCount 15.
  m.vertexCount = o.Value("vertexCount", uint32_t(m.vertices.size()));
  m.faceCount = o.Value("faceCount", uint32_t(m.indices.size() / 3));
  m.cornerCount = o.Value("cornerCount", m.faceCount * 3);
  GetNumbers(o, "vertexWords", m.vertexWords);
  GetNumbers(o, "faceMaterials", m.faceMaterials);
  GetList(o, "faceNormals", m.faceNormals, ToV3);
  GetNumbers(o, "faceWalls", m.faceWalls);
  // One zero per face when the key is absent, which needs faceCount to be settled already. An
  // empty list that is written out stays empty.
  if (!o.Contains("faceWalls")) m.faceWalls.assign(m.faceCount, 0);
  GetNumbers(o, "cornerColours", m.cornerColours);
  GetList(o, "cornerNormals", m.cornerNormals, ToV3);
  GetList(o, "cornerUVs", m.cornerUVs, ToV2);
  GetList(o, "cornerUVs2", m.cornerUVs2, ToV2);
  GetList(o, "cornerUVs3", m.cornerUVs3, ToV2);
  GetNumbers(o, "cornerWords", m.cornerWords);
  GetNumbers(o, "faceWords16", m.faceWords16);
  GetNumbers(o, "materialFaceCounts", m.materialFaceCounts);
  GetList(o, "boneNames", m.boneNames, ToS);
  GetNumbers(o, "vertexBones", m.vertexBones);
  GetNumbers(o, "cornerLitVertex", m.cornerLitVertex);
  GetNumbers(o, "materialLitCounts", m.materialLitCounts);
  GetNumbers(o, "litVertexVertex", m.litVertexVertex);
  GetNumbers(o, "litVertexNormal", m.litVertexNormal);
  GetList(o, "litNormals", m.litNormals, ToV3);
  GetList(o, "facePlanes", m.facePlanes, ToP);
  GetList(o, "edgePlanes", m.edgePlanes, ToP);
  return m;
}

json NodeToJson(const SceneNode& n) {
  json o;
  o["rec"] = n.rec;
  if (n.rec == 0) return o;
  o["name"] = S(n.name);
  o["kindName"] = S(n.kindName);
  o["meshName"] = S(n.meshName);
  o["parentName"] = S(n.parentName);
  o["rotation"] = V4(n.rotation);
  o["position"] = V3(n.position);
  o["scale"] = F(n.scale);
  o["flags"] = n.flags;
  o["values"] = Numbers(n.values);
  // Each pair becomes a two-element array, first then second, and the reader picks them up by
  // position.
  o["entries"] = List(n.entries, [](const ScenePair32& p) { return json::Array{p.first, p.second}; });
  o["materialNames"] = Strings(n.materialNames);
  o["entryMaterials"] = Numbers(n.entryMaterials);
  return o;
}

// Only rec gets a default of its own here, the current layout; any other absent key leaves what
// SceneNode starts with. The names of the mesh and the parent are taken as they are, without
// looking them up.
SceneNode NodeFromJson(const json& o) {
  SceneNode n;
  n.rec = o.Value("rec", kSceneNodeRecordVersion);
  if (n.rec == 0) return n;
  Get(o, "name", n.name, ToS);
  Get(o, "kindName", n.kindName, ToS);
  Get(o, "meshName", n.meshName, ToS);
  Get(o, "parentName", n.parentName, ToS);
  Get(o, "rotation", n.rotation, ToV4);
  Get(o, "position", n.position, ToV3);
  Get(o, "scale", n.scale, ToF);
  Get(o, "flags", n.flags, U32);
  GetNumbers(o, "values", n.values);
  GetList(o, "entries", n.entries, [](const json& e) { return ScenePair32{U32(e.At(0)), U32(e.At(1))}; });
  GetList(o, "materialNames", n.materialNames, ToS);
  GetNumbers(o, "entryMaterials", n.entryMaterials);
  return n;
}

json MaterialToJson(const SceneMaterial& m) {
  json o;
  o["rec"] = m.rec;
  if (m.rec == 0) return o;
  o["name"] = S(m.name);
  o["name2"] = S(m.name2);
  o["textureFile"] = S(m.textureFile);
  o["otherNames"] = Strings(std::vector<std::string>(m.otherNames.begin(), m.otherNames.end()));
  // The colours go out as plain integers and not through F, so their packed bits are kept exactly.
  // Their place in the array is what tells them apart.
  o["colours"] = json::Array{m.colour1, m.colour2, m.colour3, m.colour4};
  o["value1"] = F(m.value1);
  o["transparency"] = F(m.transparency);
  o["materialFlags"] = m.materialFlags;
  o["value2"] = F(m.value2);
  return o;
}

SceneMaterial MaterialFromJson(const json& o) {
  SceneMaterial m;
  m.rec = o.Value("rec", kSceneMaterialRecordVersion);
  if (m.rec == 0) return m;
  Get(o, "name", m.name, ToS);
  Get(o, "name2", m.name2, ToS);
  Get(o, "textureFile", m.textureFile, ToS);
  if (const json* it = o.Find("otherNames")) {
    // A given list is read at indices 0 to 3, so it has to hold all four names, also when some are
    // blank.
    for (size_t i = 0; i < 4; ++i) m.otherNames[i] = ToS(it->At(i));
  }
  if (const json* it = o.Find("colours")) {
    m.colour1 = U32(it->At(0)), m.colour2 = U32(it->At(1)), m.colour3 = U32(it->At(2)), m.colour4 = U32(it->At(3));
  }
  Get(o, "value1", m.value1, ToF);
  Get(o, "transparency", m.transparency, ToF);
  Get(o, "materialFlags", m.materialFlags, U32);
  Get(o, "value2", m.value2, ToF);
  return m;
}

}  // namespace

namespace {

// Starts from an explicit object, so a table without records is still written as an object. Keys
// go through TextKey because record names are raw bytes like the other texts; MapFromJson undoes
// this with KeyText.
template <class R, class Fn>
json MapToJson(const std::map<std::string, R>& map, Fn each) {
  json o = json::MakeObject();
  for (const auto& [key, record] : map) o[JsonValue::TextKey(key)] = each(record);
  return o;
}

// Fills one table from the member of that name. A missing member leaves the map untouched, which
// lets a short description omit whole tables.
template <class R, class Fn>
void MapFromJson(const json& db, const char* name, std::map<std::string, R>& map, Fn each) {
  const json* records = db.Find(name);
  if (!records) return;
  for (const auto& [key, value] : records->Members()) {
    try {
      map[JsonValue::KeyText(key)] = each(value);
    } catch (const std::exception& e) {
      // Puts the table and the record in front of the converter's own message, since that message
      // cannot know which record it was reading. A bad value in mesh door is reported as meshes
      // "door": followed by the original text.
      throw std::runtime_error(std::string(name) + " \"" + key + "\": " + e.what());
    }
  }
}

}  // namespace

std::string SceneDbToJson(const SceneDb& db) {
  json o;
  o["header"] = db.header;
  o["version"] = db.version;
  o["strings"] = MapToJson(db.stringTable, [](const std::string& s) { return S(s); });
  o["meshes"] = MapToJson(db.meshes, MeshToJson);
  o["nodes"] = MapToJson(db.nodes, NodeToJson);
  o["materials"] = MapToJson(db.materials, MaterialToJson);
  o["animations"] = MapToJson(db.animations, AnimationToJson);
  o["extras"] = MapToJson(db.extras, ExtraToJson);
  o["lights"] = MapToJson(db.lights, LightToJson);
  return o.Dump(1) + "\n";
}

// Builds the database table by table. References between records are not checked, so a node may
// name a mesh that the description does not contain.
SceneDb SceneDbFromJson(const std::string& text) {
  const json o = json::Parse(text);
  // A top-level array or number is refused here, before the lookups by key below.
  if (!o.IsObject()) throw std::runtime_error("a scene description is a JSON object");
  SceneDb db;
  db.header = o.Value("header", kSceneDbHeaderTag);
  db.version = o.Value("version", kSceneDbMaxVersion);
  MapFromJson(o, "strings", db.stringTable, ToS);
  MapFromJson(o, "meshes", db.meshes, MeshFromJson);
  MapFromJson(o, "nodes", db.nodes, NodeFromJson);
  MapFromJson(o, "materials", db.materials, MaterialFromJson);
  MapFromJson(o, "animations", db.animations, AnimationFromJson);
  MapFromJson(o, "extras", db.extras, ExtraFromJson);
  MapFromJson(o, "lights", db.lights, LightFromJson);
  return db;
}
