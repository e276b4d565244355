// JSON descriptions of trajectory files; see tot_json.h.
#include "resources/level/tools/tot_json.h"

#include "tools/json/json_value.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace {

// Converts trajectory descriptions to JSON text and back. TotFromJson starts from a default
// description and overwrites what the text names, while TotToJson writes the same keys from a
// description. PutFloats and GetFloats are the two directions for float fields of a point, which
// are held as bit patterns in its word array. What the named fields can't express travels beside
// them: other point words under "words", other header bytes under "header_bytes". Within a point
// the named fields are applied first and "words" last, an order both directions depend on.
void PutFloats(TotPoint& p, const JsonValue& point, const char* key, int word, size_t count) {
  const JsonValue* v = point.Find(key);
  if (!v) return;
  if (!v->IsArray() || v->Size() != count)
    throw std::runtime_error(std::string("\"") + key + "\" needs " + std::to_string(count) + " numbers");
  for (size_t i = 0; i < count; ++i) p.words[word + i] = std::bit_cast<uint32_t>(v->At(i).As<float>());
}

// JSON has no infinities or NaNs: such a word goes to "words" as its bits.
JsonValue GetFloats(const TotPoint& p, int word, size_t count, JsonValue& words) {
  JsonValue v = JsonValue::MakeArray();
  for (size_t i = 0; i < count; ++i) {
    const float f = std::bit_cast<float>(p.words[word + i]);
    if (std::isfinite(f)) {
      v.PushBack(f);
    } else {
      // The zero keeps the array at the length PutFloats insists on, and the "words" entry
      // replaces it on reading. A NaN in the y of "position" becomes 0 there, with its bits under
      // "9".
      v.PushBack(0.0f);
      words[std::to_string(word + i)] = p.words[word + i];
    }
  }
  return v;
}

// True for words 6 to 13 and 16 to 21, which have keys of their own. That leaves 0 to 5, 14 and 15
// to be written under "words"; a word given a new key must be added here too.
bool IsNamedWord(int w) {
  return w == kTotTimeWord || w == kTotHoldWord || (w >= kTotPositionWord && w < kTotSecondWord + 3) ||
         (w >= kTotOrientationWord && w < kTotFocalWord + 2);
}

// The ranges are half open: 281 is the last byte of the second one, and 282, where the colour
// starts, is refused.
bool IsUnreadHeaderByte(size_t offset) {
  for (const TotByteRange& r : kTotUnreadHeader)
    if (offset >= r.offset && offset < r.offset + r.size) return true;
  return false;
}

// A whole decimal number as JSON keys hold them.
size_t KeyNumber(const std::string& key, const char* what) {
  size_t used = 0;
  unsigned long n = 0;
  try {
    n = std::stoul(key, &used);
  } catch (const std::logic_error&) {
    // stoul throws invalid_argument for no digits and out_of_range for too many, both
    // logic_errors; a zero `used` sends them to the one message below.
    used = 0;
  }
  // stoul stops quietly at the first character it can't use, so "12x" gives `used` 2 against a
  // size of 3 and is refused. It would also take "-1" and wrap it to a huge number, hence the test
  // for signs.
  if (used == 0 || used != key.size() || key[0] == '-' || key[0] == '+')
    throw std::runtime_error(std::string("\"") + what + "\" keys are numbers, not \"" + key + "\"");
  return n;
}

void PutHeaderBytes(TotDescription& d, const JsonValue& runs) {
  for (const auto& [key, value] : runs.Members()) {
    const size_t offset = KeyNumber(key, "header_bytes");
    const std::string& hex = value.AsString();
    if (hex.size() % 2) throw std::runtime_error("\"header_bytes\" \"" + key + "\": an even count of hex digits");
    for (size_t i = 0; i < hex.size() / 2; ++i) {
      unsigned byte = 0;
      int used = 0;
      const std::string pair = hex.substr(2 * i, 2);
      // %n gives the characters consumed and isn't counted in the result. "1g" scans as 1 with
      // `used` at 1, so only the second test catches it.
      if (std::sscanf(pair.c_str(), "%2x%n", &byte, &used) != 1 || used != 2)
        throw std::runtime_error("\"header_bytes\" \"" + key + "\": \"" + pair + "\" is not a hex byte");
      // Tested for each byte, not just the start of the run: a run at 28 with 255 bytes fails on
      // byte 282. This also keeps the write below inside the header array.
      if (!IsUnreadHeaderByte(offset + i))
        throw std::runtime_error("\"header_bytes\" \"" + key + "\": byte " + std::to_string(offset + i) +
                                 " is not one that the named fields leave out");
      d.header[offset + i] = uint8_t(byte);
    }
  }
}

JsonValue GetHeaderBytes(const TotDescription& d) {
  JsonValue runs = JsonValue::MakeObject();
  for (const TotByteRange& r : kTotUnreadHeader) {
    const auto begin = d.header.begin() + r.offset, end = begin + r.size;
    // A run left out reads back as zeros, since the header of a new TotDescription is zeroed. One
    // nonzero byte is enough to write the whole range, keyed by the range's first offset.
    if (std::all_of(begin, end, [](uint8_t b) { return b == 0; })) continue;
    std::string hex;
    for (auto it = begin; it != end; ++it) {
      char pair[3];
      std::snprintf(pair, sizeof pair, "%02x", *it);
      hex += pair;
    }
    runs[std::to_string(r.offset)] = hex;
  }
  return runs;
}

}  // namespace

TotDescription TotFromJson(const std::string& text) {
  TotDescription d;
  try {
    const JsonValue j = JsonValue::Parse(text);
    d.version = j.Value("version", kTotVersionOld);
    d.colour = j.Value("colour", 0);
    if (const JsonValue* h = j.Find("hideout")) {
      if (!h->IsArray() || h->Size() != 2) throw std::runtime_error("\"hideout\" needs two bytes");
      for (int i = 0; i < 2; ++i) {
        const int v = h->At(i).As<int>();
        if (v < 0 || v > 255) throw std::runtime_error("\"hideout\" values are bytes");
        d.hideoutParameters[i] = uint8_t(v);
      }
    }
    d.player.smoothing = j.Value("smoothing", 0);
    const std::pair<const char*, float*> rates[] = {{"position_rate", &d.player.positionRate},
                                                    {"orientation_rate", &d.player.orientationRate},
                                                    {"focal_rate", &d.player.focalRate}};
    // Caught here rather than by the outer handler so that the message can carry the key.
    for (const auto& [key, rate] : rates) {
      if (const JsonValue* v = j.Find(key)) {
        try {
          *rate = v->AsFloat();
        } catch (const JsonError& e) {
          throw std::runtime_error(std::string("\"") + key + "\": " + e.what());
        }
      }
    }
    if (const JsonValue* runs = j.Find("header_bytes")) PutHeaderBytes(d, *runs);
    if (const JsonValue* points = j.Find("points")) {
      for (const JsonValue& point : points->Elements()) {
        TotPoint p;
        // Set before PutFloats runs, so a point without "orientation" keeps the identity and one
        // that has it overwrites all four words.
        p.words[kTotOrientationWord] = std::bit_cast<uint32_t>(1.0f);  // w of the identity
        if (const JsonValue* time = point.Find("time")) p.words[kTotTimeWord] = std::bit_cast<uint32_t>(time->As<float>());
        if (const JsonValue* hold = point.Find("hold")) p.words[kTotHoldWord] = uint32_t(hold->As<int32_t>());
        PutFloats(p, point, "position", kTotPositionWord, 3);
        PutFloats(p, point, "second", kTotSecondWord, 3);
        PutFloats(p, point, "orientation", kTotOrientationWord, 4);
        PutFloats(p, point, "focal", kTotFocalWord, 2);
        // Comes after the named fields so that an entry wins over them; that is how a value that
        // is no finite number gets its bits back in place of the zero.
        if (const JsonValue* words = point.Find("words")) {
          for (const auto& [key, value] : words->Members()) {
            const size_t w = KeyNumber(key, "words");
            if (w >= size_t(kTotPointWords))
              throw std::runtime_error("\"words\" index " + key + " is not a point word");
            p.words[w] = value.As<uint32_t>();
          }
        }
        d.points.push_back(p);
      }
    }
  } catch (const JsonError& e) {
    // Callers are promised a std::runtime_error, so JSON errors are turned into one.
    throw std::runtime_error(e.what());
  }
  return d;
}

std::string TotToJson(const TotDescription& d) {
  JsonValue j;
  j["version"] = d.version;
  j["hideout"] = JsonValue::Array{d.hideoutParameters[0], d.hideoutParameters[1]};
  j["colour"] = d.colour;
  j["smoothing"] = d.player.smoothing;
  j["position_rate"] = JsonValue::Float(d.player.positionRate);
  j["orientation_rate"] = JsonValue::Float(d.player.orientationRate);
  j["focal_rate"] = JsonValue::Float(d.player.focalRate);
  JsonValue runs = GetHeaderBytes(d);
  if (runs.Size()) j["header_bytes"] = std::move(runs);
  j["points"] = JsonValue::MakeArray();
  for (const TotPoint& p : d.points) {
    JsonValue point;
    JsonValue words = JsonValue::MakeObject();
    // Read as an array of one so that a time that is no finite number also leaves its bits in
    // `words`; At(0) then unwraps it.
    JsonValue time = GetFloats(p, kTotTimeWord, 1, words);
    point["time"] = time.At(0);
    point["hold"] = int32_t(p.words[kTotHoldWord]);
    point["position"] = GetFloats(p, kTotPositionWord, 3, words);
    point["second"] = GetFloats(p, kTotSecondWord, 3, words);
    point["orientation"] = GetFloats(p, kTotOrientationWord, 4, words);
    point["focal"] = GetFloats(p, kTotFocalWord, 2, words);
    // Zero words are skipped because a new TotPoint starts with all words zero.
    for (int w = 0; w < kTotPointWords; ++w)
      if (!IsNamedWord(w) && p.words[w] != 0) words[std::to_string(w)] = p.words[w];
    if (words.Size()) point["words"] = std::move(words);
    j["points"].PushBack(std::move(point));
  }
  return j.Dump(1) + "\n";
}
