// TGA and WAV reading and writing for the movie tool.
#include "media/qev/tools/tool_files.h"

#include "platform/atomic_file.h"
#include "platform/input_file.h"

#include <cstdio>
#include <cstring>

namespace {

uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t Le32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
void Put16(std::vector<uint8_t>& v, uint32_t x) {
  v.push_back(uint8_t(x));
  v.push_back(uint8_t(x >> 8));
}
void Put32(std::vector<uint8_t>& v, uint32_t x) {
  Put16(v, x & 0xFFFF);
  Put16(v, x >> 16);
}

bool Fail(std::string& error, const std::string& path, const std::string& reason) {
  error = path + ": " + reason;
  return false;
}

}  // namespace

bool ReadToolFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
  std::string reason;
  if (platform::ReadInputFile(path, bytes, &reason)) return true;
  return Fail(error, path, reason);
}

bool WriteToolFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
  return platform::WriteFileAtomically(path, bytes, &error);
}

bool ReadTga(const std::string& path, ToolPicture& picture, std::string& error) {
  std::vector<uint8_t> b;
  if (!ReadToolFile(path, b, error)) return false;
  if (b.size() < 18) return Fail(error, path, "shorter than the 18-byte TGA header");
  const uint8_t idLength = b[0], colourMapType = b[1], imageType = b[2];
  const int width = Le16(&b[12]), height = Le16(&b[14]), bits = b[16], descriptor = b[17];
  if (imageType != 2 || colourMapType != 0)
    return Fail(error, path, "only uncompressed true-colour TGA pictures are read");
  if (bits != 24 && bits != 32) return Fail(error, path, "only 24- and 32-bit TGA pictures are read");
  const size_t bpp = size_t(bits / 8);
  const size_t need = 18 + idLength + size_t(width) * height * bpp;
  if (b.size() < need) return Fail(error, path, "pixel data ends early");
  picture.width = width;
  picture.height = height;
  picture.pixels.assign(size_t(width) * height, 0);
  const bool topDown = descriptor & 0x20;
  const uint8_t* p = b.data() + 18 + idLength;
  for (int y = 0; y < height; ++y) {
    const int row = topDown ? y : height - 1 - y;
    for (int x = 0; x < width; ++x, p += bpp) {
      const uint32_t a = bpp == 4 ? p[3] : 0xFF;
      picture.pixels[size_t(row) * width + x] = a << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }
  }
  return true;
}

bool WriteTga(const std::string& path, const ToolPicture& picture, std::string& error) {
  std::vector<uint8_t> b(18, 0);
  b[2] = 2;
  b[12] = uint8_t(picture.width);
  b[13] = uint8_t(picture.width >> 8);
  b[14] = uint8_t(picture.height);
  b[15] = uint8_t(picture.height >> 8);
  b[16] = 32;
  b[17] = 0x28;  // 8 alpha bits, top row first
  for (uint32_t p : picture.pixels) Put32(b, p);  // B, G, R, A in memory
  return WriteToolFile(path, b, error);
}

bool ReadWav(const std::string& path, ToolSound& sound, std::string& error) {
  std::vector<uint8_t> b;
  if (!ReadToolFile(path, b, error)) return false;
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) || std::memcmp(&b[8], "WAVE", 4))
    return Fail(error, path, "not a RIFF WAVE file");
  bool haveFormat = false;
  size_t at = 12;
  while (b.size() - at >= 8) {
    const uint32_t size = Le32(&b[at + 4]);
    if (size > b.size() - at - 8) return Fail(error, path, "a chunk runs past the end of the file");
    const uint8_t* body = &b[at + 8];
    if (!std::memcmp(&b[at], "fmt ", 4)) {
      if (size < 16) return Fail(error, path, "format chunk too short");
      if (Le16(body) != 1 || Le16(body + 14) != 16)
        return Fail(error, path, "only 16-bit PCM sound is read");
      sound.channels = Le16(body + 2);
      sound.sampleRate = Le32(body + 4);
      if (sound.channels != 1 && sound.channels != 2)
        return Fail(error, path, "only mono and stereo sound is read");
      haveFormat = true;
    } else if (!std::memcmp(&b[at], "data", 4)) {
      if (!haveFormat) return Fail(error, path, "sound data before its format");
      sound.samples.resize(size / 2);
      for (size_t i = 0; i < sound.samples.size(); ++i) sound.samples[i] = int16_t(Le16(body + 2 * i));
      return true;
    }
    at += 8 + size + (size & 1);
  }
  return Fail(error, path, "no sound data");
}

bool WriteWav(const std::string& path, const ToolSound& sound, std::string& error) {
  std::vector<uint8_t> b;
  const uint32_t dataBytes = uint32_t(sound.samples.size() * 2);
  b.insert(b.end(), {'R', 'I', 'F', 'F'});
  Put32(b, 36 + dataBytes);
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put32(b, 16);
  Put16(b, 1);
  Put16(b, uint32_t(sound.channels));
  Put32(b, sound.sampleRate);
  Put32(b, sound.sampleRate * uint32_t(sound.channels) * 2);
  Put16(b, uint32_t(sound.channels) * 2);
  Put16(b, 16);
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  Put32(b, dataBytes);
  for (int16_t s : sound.samples) Put16(b, uint16_t(s));
  return WriteToolFile(path, b, error);
}
