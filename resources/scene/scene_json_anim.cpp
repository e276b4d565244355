// JSON forms of keyframe animations, extras and lights.
#include "resources/scene/scene_json_records.h"
#include "resources/scene/scene_json_values.h"
#include "resources/scene/scene_writer.h"

using namespace scene_json;

// Turns animation, extra and light records into JSON objects and back, with each reader using the
// same keys as its writer. Readers start from a default record and overwrite only the fields that
// are present, so a missing key leaves the initial value from the record's declaration. Texts,
// vectors and single floats go through the scene_json helpers, which handle the encoding and the
// non-finite floats. A key added to or renamed in a writer must be changed in its reader too, or
// the value is silently lost on the way back.
json AnimationToJson(const SceneAnimation& a) {
  json o;
  o["rec"] = a.rec;
  // Record version 0 carries nothing but "rec"; AnimationFromJson stops at the same point, so the
  // two sides agree.
  if (a.rec == 0) return o;
  o["name"] = S(a.name);
  o["secondName"] = S(a.secondName);
  o["animWord"] = a.animWord;
  o["rotationKeys"] = List(a.rotationKeys, [](const SceneRotationKey& k) {
    // The rest words are written as plain unsigned integers, so their bits come back unchanged
    // whatever they hold.
    return json{{"time", k.time}, {"value", V4(k.value)}, {"rest", Numbers(k.rest)}};
  });
  o["scaleKeys"] = List(a.scaleKeys, [](const SceneScaleKey& k) {
    return json{{"time", k.time}, {"value", V3(k.value)}, {"rest", Numbers(k.rest)}};
  });
  o["positionKeys"] = List(a.positionKeys, [](const ScenePositionKey& k) {
    return json{{"time", k.time}, {"value", V3(k.value)}, {"rest", Numbers(k.rest)}};
  });
  o["pointListKeys"] = List(a.pointListKeys, [](const ScenePointListKey& k) {
    return json{{"name", S(k.name)}, {"time", k.time}, {"points", List(k.points, V3)}, {"rest", Numbers(k.rest)}};
  });
  o["notes"] = List(a.notes, [](const SceneNote& n) { return json{{"time", n.time}, {"text", S(n.text)}}; });
  o["linearRotationKeys"] = List(a.linearRotationKeys, [](const SceneLinearRotationKey& k) {
    return json{{"time", k.time}, {"value", V4(k.value)}};
  });
  auto linear = [](const SceneLinearVec3Key& k) { return json{{"time", k.time}, {"value", V3(k.value)}}; };
  o["linearScaleKeys"] = List(a.linearScaleKeys, linear);
  o["linearPositionKeys"] = List(a.linearPositionKeys, linear);
  return o;
}

SceneAnimation AnimationFromJson(const json& o) {
  SceneAnimation a;
  // An object without "rec" is taken as kSceneAnimationRecordVersion. The type of that constant
  // also decides the type the number is read as.
  a.rec = o.value("rec", kSceneAnimationRecordVersion);
  if (a.rec == 0) return a;
  Get(o, "name", a.name, ToS);
  Get(o, "secondName", a.secondName, ToS);
  Get(o, "animWord", a.animWord, U32);
  GetList(o, "rotationKeys", a.rotationKeys, [](const json& e) {
    SceneRotationKey k;
    // A key without "time" lands at 0, and one without "value" keeps the identity rotation.
    k.time = e.value("time", 0);
    Get(e, "value", k.value, ToV4);
    // When "rest" is present it must have at least 14 entries here, the size of the array; a
    // shorter one throws. The scale and position keys below need 5 and 11 in the same way.
    GetWords(e, "rest", k.rest);
    return k;
  });
  GetList(o, "scaleKeys", a.scaleKeys, [](const json& e) {
    SceneScaleKey k;
    k.time = e.value("time", 0);
    Get(e, "value", k.value, ToV3);
    GetWords(e, "rest", k.rest);
    return k;
  });
  GetList(o, "positionKeys", a.positionKeys, [](const json& e) {
    ScenePositionKey k;
    k.time = e.value("time", 0);
    Get(e, "value", k.value, ToV3);
    GetWords(e, "rest", k.rest);
    return k;
  });
  GetList(o, "pointListKeys", a.pointListKeys, [](const json& e) {
    ScenePointListKey k;
    Get(e, "name", k.name, ToS);
    k.time = e.value("time", 0);
    // ToV3 is applied to each element, so a point is an array of three numbers or bit-pattern
    // strings, as List with V3 wrote it.
    GetList(e, "points", k.points, ToV3);
    GetWords(e, "rest", k.rest);
    return k;
  });
  GetList(o, "notes", a.notes, [](const json& e) {
    SceneNote n;
    n.time = e.value("time", 0);
    Get(e, "text", n.text, ToS);
    return n;
  });
  GetList(o, "linearRotationKeys", a.linearRotationKeys, [](const json& e) {
    SceneLinearRotationKey k;
    k.time = e.value("time", 0);
    Get(e, "value", k.value, ToV4);
    return k;
  });
  auto linear = [](const json& e) {
    SceneLinearVec3Key k;
    k.time = e.value("time", 0);
    Get(e, "value", k.value, ToV3);
    return k;
  };
  GetList(o, "linearScaleKeys", a.linearScaleKeys, linear);
  GetList(o, "linearPositionKeys", a.linearPositionKeys, linear);
  return a;
}

json ExtraToJson(const SceneExtra& e) {
  return json{{"name", S(e.name)},         {"secondName", S(e.secondName)}, {"rotation", V4(e.rotation)},
              {"position", V3(e.position)}, {"words", Numbers(e.words)}};
}

SceneExtra ExtraFromJson(const json& o) {
  SceneExtra e;
  Get(o, "name", e.name, ToS);
  Get(o, "secondName", e.secondName, ToS);
  Get(o, "rotation", e.rotation, ToV4);
  Get(o, "position", e.position, ToV3);
  // Needs four entries when present; without the key the words stay 0.
  GetWords(o, "words", e.words);
  return e;
}

json LightToJson(const SceneLightRecord& l) {
  return json{{"name", S(l.name)},
              {"secondName", S(l.secondName)},
              {"rotation", V4(l.rotation)},
              {"position", V3(l.position)},
              {"colours", json::array({l.colour1, l.colour2, l.colour3})},
              {"values", json::array({F(l.value1), F(l.value2), F(l.value3), F(l.value4), F(l.value5)})},
              {"lightType", l.lightType}};
}

SceneLightRecord LightFromJson(const json& o) {
  SceneLightRecord l;
  Get(o, "name", l.name, ToS);
  Get(o, "secondName", l.secondName, ToS);
  Get(o, "rotation", l.rotation, ToV4);
  Get(o, "position", l.position, ToV3);
  if (auto it = o.find("colours"); it != o.end()) {
    // at() throws when the array has fewer than three entries, while further entries are ignored.
    // Without "colours" all three stay 0.
    l.colour1 = U32(it->at(0)), l.colour2 = U32(it->at(1)), l.colour3 = U32(it->at(2));
  }
  if (auto it = o.find("values"); it != o.end()) {
    // The pointers stand in the order in which LightToJson writes "values": range, the two
    // attenuations, cone angle, intensity. Changing one order without the other would swap these
    // silently.
    float* v[5] = {&l.value1, &l.value2, &l.value3, &l.value4, &l.value5};
    for (size_t i = 0; i < 5; ++i) *v[i] = ToF(it->at(i));
  }
  Get(o, "lightType", l.lightType, U32);
  return l;
}
