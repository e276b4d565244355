// The movie description:
//   { "frames": ["a.tga", "b.tga", ...],      pictures, paths relative to the description
//     "audio": "sound.wav",                   optional, 16-bit PCM mono or stereo
//     "frame_duration": 0,                    1/200 s per frame, 0 = 15 frames per second
//     "quality": 90,                          1..100
//     "key_interval": 0 }                     a key frame every N frames, 0 = first only
#include "media/qev/tools/qev_create.h"

#include "media/qev/qev_encoder.h"
#include "media/qev/tools/tool_files.h"

#include "tools/json/json_value.h"

#include <cstdio>
#include <filesystem>
#include <string_view>

namespace {

// Turns a JSON description into a movie: it checks the settings, loads the pictures and sound into
// memory, encodes them together and writes the result. Every problem ends the run through Fail,
// which prints the reason and supplies exit code 1. The output is written last, so a bad
// description or input leaves an existing output file alone. The picture size comes from the first
// picture, and the channels and sample rate from the WAV file.
int Fail(const std::string& reason) {
  std::fprintf(stderr, "kvxdata qev create: %s\n", reason.c_str());
  return 1;
}

}  // namespace

int QevCreateFromDescription(const std::string& descriptionPath, const std::string& outputPath) {
  std::vector<uint8_t> text;
  std::string error;
  if (!ReadToolFile(descriptionPath, text, error)) return Fail(error);
  JsonValue d;
  try {
    d = JsonValue::Parse(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
  } catch (const JsonError& e) {
    return Fail(descriptionPath + ": " + e.what());
  }
  if (!d.IsObject()) return Fail(descriptionPath + ": not a JSON object");
  const std::filesystem::path base = std::filesystem::path(descriptionPath).parent_path();
  // An absolute path in the description replaces `base` instead of being appended to it.
  auto relative = [&](const std::string& p) { return (base / p).string(); };
  // A missing key gives the fallback and counts as success; a value of the wrong kind or out of
  // range puts its message in `error` and returns false.
  auto integer = [&](const char* key, int fallback, int low, int high, int& out) {
    const JsonValue* v = d.Find(key);
    if (!v) {
      out = fallback;
      return true;
    }
    // The range is compared as double before the conversion to int below, so a huge number is
    // refused rather than converted.
    if (!v->IsInteger() || v->As<double>() < low || v->As<double>() > high) {
      error = descriptionPath + ": \"" + key + "\" must be a whole number from " +
              std::to_string(low) + " to " + std::to_string(high);
      return false;
    }
    out = v->As<int>();
    return true;
  };
  QevMovieSettings s;
  int duration = 0;
  if (!integer("frame_duration", 0, 0, 65535, duration) ||
      !integer("quality", 90, 1, 100, s.quality) ||
      !integer("key_interval", 0, 0, 65535, s.keyInterval))
    return Fail(error);
  // The limit of 65535 above makes this cast lossless.
  s.duration = uint16_t(duration);
  const JsonValue* frames = d.Find("frames");
  if (!frames || !frames->IsArray() || frames->Size() == 0)
    return Fail(descriptionPath + ": \"frames\" must list the picture files");
  std::vector<QevRgbPicture> pictures;
  for (const JsonValue& f : frames->Elements()) {
    if (!f.IsString()) return Fail(descriptionPath + ": every frame is a file name");
    ToolPicture p;
    if (!ReadTga(relative(f.AsString()), p, error)) return Fail(error);
    if (pictures.empty()) {
      s.width = p.width;
      s.height = p.height;
    } else if (p.width != s.width || p.height != s.height) {
      return Fail(relative(f.AsString()) + ": not the size of the first picture");
    }
    // ReadTga fills the top byte with alpha, 0xFF for 24-bit files; the encoder gets plain
    // 0x00RRGGBB.
    for (uint32_t& px : p.pixels) px &= 0xFFFFFF;
    pictures.push_back(std::move(p.pixels));
  }
  // Without "audio" the samples stay empty and the channels and rate in `s` keep their defaults.
  ToolSound sound;
  if (const JsonValue* audio = d.Find("audio")) {
    if (!audio->IsString()) return Fail(descriptionPath + ": \"audio\" is a file name");
    if (!ReadWav(relative(audio->AsString()), sound, error)) return Fail(error);
    s.channels = sound.channels;
    s.sampleRate = sound.sampleRate;
  }
  QevEncodedMovie movie;
  if (!QevEncodeMovie(s, pictures, sound.samples, movie, error))
    return Fail(descriptionPath + ": " + error);
  if (!WriteToolFile(outputPath, movie.file, error)) return Fail(error);
  return 0;
}
