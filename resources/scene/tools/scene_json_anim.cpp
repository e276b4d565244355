// JSON forms of keyframe animations, extras and lights.
#include "resources/scene/tools/scene_json_records.h"
#include "resources/scene/tools/scene_json_values.h"
#include "resources/scene/scene_writer.h"

using namespace scene_json;

namespace {

// A key of time and value, with the stored words after the value when given.
json TimedKey(int32_t time, json value, const json* rest = nullptr) {
  json o;
  o["time"] = time;
  o["value"] = std::move(value);
  // Linear keys pass no rest, and then the member is left out altogether instead of being written
  // empty.
  if (rest) o["rest"] = *rest;
  return o;
}

}  // namespace

// The keys fall into two shapes: those that carry extra stored words after the value, and the
// linear ones with time and value only. Point lists and notes have names or text as well and are
// built in place.
json AnimationToJson(const SceneAnimation& a) {
  json o;
  o["rec"] = a.rec;
  if (a.rec == 0) return o;
  o["name"] = S(a.name);
  o["secondName"] = S(a.secondName);
  o["animWord"] = a.animWord;
  // Generic over the key type, because rotation, scale and position keys differ only in their
  // value. The caller converts the value to V4 or V3 first. Passing the address of the local rest
  // is fine, as TimedKey copies it before returning.
  auto withRest = [](const auto& k, json value) {
    const json rest = Numbers(k.rest);
    return TimedKey(k.time, std::move(value), &rest);
  };
  o["rotationKeys"] = List(a.rotationKeys, [&](const SceneRotationKey& k) { return withRest(k, V4(k.value)); });
  o["scaleKeys"] = List(a.scaleKeys, [&](const SceneScaleKey& k) { return withRest(k, V3(k.value)); });
  o["positionKeys"] = List(a.positionKeys, [&](const ScenePositionKey& k) { return withRest(k, V3(k.value)); });
  o["pointListKeys"] = List(a.pointListKeys, [](const ScenePointListKey& k) {
    json key;
    key["name"] = S(k.name);
    key["time"] = k.time;
    key["points"] = List(k.points, V3);
    key["rest"] = Numbers(k.rest);
    return key;
  });
  o["notes"] = List(a.notes, [](const SceneNote& n) {
    json note;
    note["time"] = n.time;
    note["text"] = S(n.text);
    return note;
  });
  o["linearRotationKeys"] =
      List(a.linearRotationKeys, [](const SceneLinearRotationKey& k) { return TimedKey(k.time, V4(k.value)); });
  // Linear scale and position keys share one record type, so one converter serves both lists.
  auto linear = [](const SceneLinearVec3Key& k) { return TimedKey(k.time, V3(k.value)); };
  o["linearScaleKeys"] = List(a.linearScaleKeys, linear);
  o["linearPositionKeys"] = List(a.linearPositionKeys, linear);
  return o;
}

// Each list that is present replaces the record's list as a whole; an absent one keeps the
// default. Inside a key the same holds per field, so a key written without a time sits at time 0.
SceneAnimation AnimationFromJson(const json& o) {
  SceneAnimation a;
  a.rec = o.Value("rec", kSceneAnimationRecordVersion);
  if (a.rec == 0) return a;
  Get(o, "name", a.name, ToS);
  Get(o, "secondName", a.secondName, ToS);
  Get(o, "animWord", a.animWord, U32);
  GetList(o, "rotationKeys", a.rotationKeys, [](const json& e) {
    SceneRotationKey k;
    k.time = e.Value("time", 0);
    Get(e, "value", k.value, ToV4);
    // GetWords takes its length from the array in the key type, so a given rest must supply that
    // many words. Without it the key keeps its default words.
    GetWords(e, "rest", k.rest);
    return k;
  });
  GetList(o, "scaleKeys", a.scaleKeys, [](const json& e) {
    SceneScaleKey k;
    k.time = e.Value("time", 0);
    Get(e, "value", k.value, ToV3);
    GetWords(e, "rest", k.rest);
    return k;
  });
  GetList(o, "positionKeys", a.positionKeys, [](const json& e) {
    ScenePositionKey k;
    k.time = e.Value("time", 0);
    Get(e, "value", k.value, ToV3);
    GetWords(e, "rest", k.rest);
    return k;
  });
  GetList(o, "pointListKeys", a.pointListKeys, [](const json& e) {
    ScenePointListKey k;
    Get(e, "name", k.name, ToS);
    k.time = e.Value("time", 0);
    GetList(e, "points", k.points, ToV3);
    GetWords(e, "rest", k.rest);
    return k;
  });
  GetList(o, "notes", a.notes, [](const json& e) {
    SceneNote n;
    n.time = e.Value("time", 0);
    Get(e, "text", n.text, ToS);
    return n;
  });
  GetList(o, "linearRotationKeys", a.linearRotationKeys, [](const json& e) {
    SceneLinearRotationKey k;
    k.time = e.Value("time", 0);
    Get(e, "value", k.value, ToV4);
    return k;
  });
  // Counterpart of the writer's linear converter; no rest is looked for, as this key type has
  // none.
  auto linear = [](const json& e) {
    SceneLinearVec3Key k;
    k.time = e.Value("time", 0);
    Get(e, "value", k.value, ToV3);
    return k;
  };
  GetList(o, "linearScaleKeys", a.linearScaleKeys, linear);
  GetList(o, "linearPositionKeys", a.linearPositionKeys, linear);
  return a;
}

// Extras have no rec field, so unlike animations they have no short form and each field is
// written.
json ExtraToJson(const SceneExtra& e) {
  json o;
  o["name"] = S(e.name);
  o["secondName"] = S(e.secondName);
  o["rotation"] = V4(e.rotation);
  o["position"] = V3(e.position);
  o["words"] = Numbers(e.words);
  return o;
}

SceneExtra ExtraFromJson(const json& o) {
  SceneExtra e;
  Get(o, "name", e.name, ToS);
  Get(o, "secondName", e.secondName, ToS);
  Get(o, "rotation", e.rotation, ToV4);
  Get(o, "position", e.position, ToV3);
  GetWords(o, "words", e.words);
  return e;
}

json LightToJson(const SceneLightRecord& l) {
  json o;
  o["name"] = S(l.name);
  o["secondName"] = S(l.secondName);
  o["rotation"] = V4(l.rotation);
  o["position"] = V3(l.position);
  o["colours"] = json::Array{l.colour1, l.colour2, l.colour3};
  // These go through F, so infinities and NaNs survive; the colours and the type are integers and
  // need no such care.
  o["values"] = json::Array{F(l.value1), F(l.value2), F(l.value3), F(l.value4), F(l.value5)};
  o["lightType"] = l.lightType;
  return o;
}

// Colours and values are read by position and each list is taken whole: leaving one out keeps all
// its defaults, while giving it means giving three colours or five values.
SceneLightRecord LightFromJson(const json& o) {
  SceneLightRecord l;
  Get(o, "name", l.name, ToS);
  Get(o, "secondName", l.secondName, ToS);
  Get(o, "rotation", l.rotation, ToV4);
  Get(o, "position", l.position, ToV3);
  if (const json* it = o.Find("colours")) {
    l.colour1 = U32(it->At(0)), l.colour2 = U32(it->At(1)), l.colour3 = U32(it->At(2));
  }
  if (const json* it = o.Find("values")) {
    // Maps array positions to the separate fields, in the order LightToJson writes them. For the
    // list 100, 50, 0, 0, 2 this sets value1 to 100, value2 to 50 and value5 to 2, which
    // SceneLightAt uses as full-strength range, fade length and intensity.
    float* v[5] = {&l.value1, &l.value2, &l.value3, &l.value4, &l.value5};
    for (size_t i = 0; i < 5; ++i) *v[i] = ToF(it->At(i));
  }
  Get(o, "lightType", l.lightType, U32);
  return l;
}
