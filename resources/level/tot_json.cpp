// JSON descriptions of trajectory files; see tot_json.h.
#include "resources/level/tot_json.h"

#include <nlohmann/json.hpp>

#include <bit>
#include <cmath>
#include <stdexcept>

namespace {

using nlohmann::json;

// Converts trajectory descriptions to JSON and back with nlohmann::json, using a small set of
// keys. Version, hideout bytes and colour stand at the top, and each point has "position",
// "second" and "orientation". The remaining point words, time, hold and focal among them, go
// through "words" as raw 32-bit values. The player settings and the raw header have no key in this
// form. TotFromJson applies "words" after the named fields, which lets GetFloats move a value
// there that JSON can't hold.
void PutFloats(TotPoint& p, const json& point, const char* key, int word, size_t count) {
  if (!point.contains(key)) return;
  const json& v = point.at(key);
  if (!v.is_array() || v.size() != count)
    throw std::runtime_error(std::string("\"") + key + "\" needs " + std::to_string(count) + " numbers");
  for (size_t i = 0; i < count; ++i) p.words[word + i] = std::bit_cast<uint32_t>(v.at(i).get<float>());
}

// JSON has no infinities or NaNs: such a word goes to "words" as its bits.
json GetFloats(const TotPoint& p, int word, size_t count, json& words) {
  json v = json::array();
  for (size_t i = 0; i < count; ++i) {
    const float f = std::bit_cast<float>(p.words[word + i]);
    if (std::isfinite(f)) {
      v.push_back(f);
    } else {
      // Holds the place so that the array keeps the length PutFloats checks for; the real bits
      // follow in `words`.
      v.push_back(0.0f);
      words[std::to_string(word + i)] = p.words[word + i];
    }
  }
  return v;
}

// True for words 8 to 13 and 16 to 19. Time is word 6 and so not among them: 1000.0 ms is written
// under "words" as "6": 1148846080, the bits of the float.
bool IsNamedWord(int w) {
  return (w >= kTotPositionWord && w < kTotSecondWord + 3) || (w >= kTotOrientationWord && w < kTotOrientationWord + 4);
}

}  // namespace

TotDescription TotFromJson(const std::string& text) {
  TotDescription d;
  try {
    const json j = json::parse(text);
    d.version = j.value("version", kTotVersionOld);
    d.colour = j.value("colour", 0);
    if (j.contains("hideout")) {
      const json& h = j.at("hideout");
      if (!h.is_array() || h.size() != 2) throw std::runtime_error("\"hideout\" needs two bytes");
      for (int i = 0; i < 2; ++i) {
        const int v = h.at(i).get<int>();
        if (v < 0 || v > 255) throw std::runtime_error("\"hideout\" values are bytes");
        d.hideoutParameters[i] = uint8_t(v);
      }
    }
    // Without "points" the loop runs over an empty array. value() returns a copy, which the
    // range-for keeps alive until the loop ends.
    for (const json& point : j.value("points", json::array())) {
      TotPoint p;
      // Stands only when the point has no "orientation"; PutFloats returns early for a missing key
      // and leaves the words as they are.
      p.words[kTotOrientationWord] = std::bit_cast<uint32_t>(1.0f);  // w of the identity
      PutFloats(p, point, "position", kTotPositionWord, 3);
      PutFloats(p, point, "second", kTotSecondWord, 3);
      PutFloats(p, point, "orientation", kTotOrientationWord, 4);
      if (point.contains("words")) {
        for (const auto& [key, value] : point.at("words").items()) {
          // stoi throws a std::logic_error for a key with no number or one too large for int; the
          // last handler below turns it into the message about keys.
          const int w = std::stoi(key);
          if (w < 0 || w >= kTotPointWords) throw std::runtime_error("\"words\" index " + key + " is not a point word");
          p.words[w] = value.get<uint32_t>();
        }
      }
      d.points.push_back(p);
    }
  } catch (const json::exception& e) {
    // The runtime_errors thrown above match neither handler and reach the caller with their own
    // text.
    throw std::runtime_error(e.what());
  } catch (const std::logic_error&) {
    throw std::runtime_error("\"words\" keys are word numbers");
  }
  return d;
}

std::string TotToJson(const TotDescription& d) {
  json j;
  j["version"] = d.version;
  j["hideout"] = {d.hideoutParameters[0], d.hideoutParameters[1]};
  j["colour"] = d.colour;
  j["points"] = json::array();
  for (const TotPoint& p : d.points) {
    json point;
    json words = json::object();
    point["position"] = GetFloats(p, kTotPositionWord, 3, words);
    point["second"] = GetFloats(p, kTotSecondWord, 3, words);
    point["orientation"] = GetFloats(p, kTotOrientationWord, 4, words);
    // Zero words can be left out because a new TotPoint starts zeroed.
    for (int w = 0; w < kTotPointWords; ++w)
      if (!IsNamedWord(w) && p.words[w] != 0) words[std::to_string(w)] = p.words[w];
    if (!words.empty()) point["words"] = words;
    j["points"].push_back(point);
  }
  return j.dump(1) + "\n";
}
