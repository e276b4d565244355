// TGA and WAV reading and writing for the movie tool.
#include "media/qev/tools/tool_files.h"

#include "media/wav/wav_file.h"

#include "platform/atomic_file.h"
#include "platform/input_file.h"

#include <cstdio>
#include <cstring>

namespace {

// Converts between TGA or WAV bytes and the ToolPicture and ToolSound held in memory. The readers
// load the whole file and check its format before taking any samples or pixels from it. The
// writers build the complete file in memory and pass it to WriteToolFile. Values are put together
// and taken apart byte by byte, lowest first, so the results do not depend on the machine's byte
// order.
uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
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
  // The header fields below are read up to b[17], so this check has to come first.
  if (b.size() < 18) return Fail(error, path, "shorter than the 18-byte TGA header");
  const uint8_t idLength = b[0], colourMapType = b[1], imageType = b[2];
  const int width = Le16(&b[12]), height = Le16(&b[14]), bits = b[16], descriptor = b[17];
  if (imageType != 2 || colourMapType != 0)
    return Fail(error, path, "only uncompressed true-colour TGA pictures are read");
  if (bits != 24 && bits != 32) return Fail(error, path, "only 24- and 32-bit TGA pictures are read");
  const size_t bpp = size_t(bits / 8);
  // With no colour map, the pixels follow the id field directly. A 2 by 2 picture of 24 bits
  // without an id needs 18 + 2 * 2 * 3 = 30 bytes; bytes after the pixels are ignored.
  const size_t need = 18 + idLength + size_t(width) * height * bpp;
  if (b.size() < need) return Fail(error, path, "pixel data ends early");
  picture.width = width;
  picture.height = height;
  picture.pixels.assign(size_t(width) * height, 0);
  const bool topDown = descriptor & 0x20;
  const uint8_t* p = b.data() + 18 + idLength;
  for (int y = 0; y < height; ++y) {
    // Bit 5 of the descriptor clear means the bottom row is stored first: with height 3, the first
    // stored row goes to row 2. The result is top row first either way.
    const int row = topDown ? y : height - 1 - y;
    for (int x = 0; x < width; ++x, p += bpp) {
      // 24-bit pixels carry no alpha and become opaque.
      const uint32_t a = bpp == 4 ? p[3] : 0xFF;
      picture.pixels[size_t(row) * width + x] = a << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }
  }
  return true;
}

bool WriteTga(const std::string& path, const ToolPicture& picture, std::string& error) {
  std::vector<uint8_t> b(18, 0);
  b[2] = 2;
  // Sizes are 16-bit fields, low byte first: a width of 640 (0x280) is stored as 0x80, 0x02.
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
  WaveFile wave;
  std::string reason;
  if (!ReadWaveFile(b, &wave, &reason)) return Fail(error, path, reason);
  if (wave.format.formatTag != kWaveFormatPcm || wave.format.bitsPerSample != 16)
    return Fail(error, path, "only 16-bit PCM sound is read");
  std::vector<uint8_t> storage;
  const WavePcm pcm = DecodeWaveSamples(wave, &storage);
  sound.channels = pcm.channels;
  sound.sampleRate = pcm.rate;
  // Counts single 16-bit values over all channels, not sample frames; an odd last byte is dropped.
  sound.samples.resize(pcm.bytes.size() / 2);
  // The cast restores the sign: the bytes FE FF read as 0xFFFE and become -2.
  for (size_t i = 0; i < sound.samples.size(); ++i) sound.samples[i] = int16_t(Le16(&pcm.bytes[2 * i]));
  return true;
}

bool WriteWav(const std::string& path, const ToolSound& sound, std::string& error) {
  std::vector<uint8_t> data;
  // Going through uint16_t keeps the bit pattern of negative samples, so ReadWav gets the same
  // values back.
  for (int16_t s : sound.samples) Put16(data, uint16_t(s));
  const WaveFormat format = PcmWaveFormat(sound.sampleRate, uint16_t(sound.channels), 16);
  return WriteToolFile(path, WriteWaveFile(format, data), error);
}
