// The movie description:
//   { "frames": ["a.tga", "b.tga", ...],      pictures, paths relative to the description
//     "audio": "sound.wav",                   optional, 16-bit PCM mono or stereo
//     "frame_duration": 0,                    1/200 s per frame, 0 = 15 frames per second
//     "quality": 90,                          1..100
//     "key_interval": 0 }                     a key frame every N frames, 0 = first only
#include "media/qev/tools/qev_create.h"

#include "media/qev/qev_encoder.h"
#include "media/qev/tools/tool_files.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>

namespace {

int Fail(const std::string& reason) {
  std::fprintf(stderr, "kvxdata qev create: %s\n", reason.c_str());
  return 1;
}

}  // namespace

int QevCreateFromDescription(const std::string& descriptionPath, const std::string& outputPath) {
  std::vector<uint8_t> text;
  std::string error;
  if (!ReadWholeFile(descriptionPath, text, error)) return Fail(error);
  const nlohmann::json d = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  if (d.is_discarded() || !d.is_object()) return Fail(descriptionPath + ": not a JSON object");
  const std::filesystem::path base = std::filesystem::path(descriptionPath).parent_path();
  auto relative = [&](const std::string& p) { return (base / p).string(); };
  auto integer = [&](const char* key, int fallback, int low, int high, int& out) {
    if (!d.contains(key)) {
      out = fallback;
      return true;
    }
    if (!d[key].is_number_integer() || d[key].get<int64_t>() < low || d[key].get<int64_t>() > high) {
      error = descriptionPath + ": \"" + key + "\" must be a whole number from " +
              std::to_string(low) + " to " + std::to_string(high);
      return false;
    }
    out = d[key].get<int>();
    return true;
  };
  QevMovieSettings s;
  int duration = 0;
  if (!integer("frame_duration", 0, 0, 65535, duration) ||
      !integer("quality", 90, 1, 100, s.quality) ||
      !integer("key_interval", 0, 0, 65535, s.keyInterval))
    return Fail(error);
  s.duration = uint16_t(duration);
  if (!d.contains("frames") || !d["frames"].is_array() || d["frames"].empty())
    return Fail(descriptionPath + ": \"frames\" must list the picture files");
  std::vector<QevRgbPicture> pictures;
  for (const auto& f : d["frames"]) {
    if (!f.is_string()) return Fail(descriptionPath + ": every frame is a file name");
    ToolPicture p;
    if (!ReadTga(relative(f.get<std::string>()), p, error)) return Fail(error);
    if (pictures.empty()) {
      s.width = p.width;
      s.height = p.height;
    } else if (p.width != s.width || p.height != s.height) {
      return Fail(relative(f.get<std::string>()) + ": not the size of the first picture");
    }
    for (uint32_t& px : p.pixels) px &= 0xFFFFFF;
    pictures.push_back(std::move(p.pixels));
  }
  ToolSound sound;
  if (d.contains("audio")) {
    if (!d["audio"].is_string()) return Fail(descriptionPath + ": \"audio\" is a file name");
    if (!ReadWav(relative(d["audio"].get<std::string>()), sound, error)) return Fail(error);
    s.channels = sound.channels;
    s.sampleRate = sound.sampleRate;
  }
  QevEncodedMovie movie;
  if (!QevEncodeMovie(s, pictures, sound.samples, movie, error))
    return Fail(descriptionPath + ": " + error);
  if (!WriteFileAtomically(outputPath, movie.file, error)) return Fail(error);
  return 0;
}
