// Picture and sound files for the movie tool: uncompressed true-colour TGA
// (read 24/32-bit, write 32-bit A8R8G8B8) and 16-bit PCM WAV. Tool side
// only; the game's own TGA code lives in image/, its wave files in media/wav.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ToolPicture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0xAARRGGBB, top row first
};

bool ReadTga(const std::string& path, ToolPicture& picture, std::string& error);
bool WriteTga(const std::string& path, const ToolPicture& picture, std::string& error);

struct ToolSound {
  int channels = 0;
  uint32_t sampleRate = 0;
  std::vector<int16_t> samples;  // interleaved
};

bool ReadWav(const std::string& path, ToolSound& sound, std::string& error);
bool WriteWav(const std::string& path, const ToolSound& sound, std::string& error);

// The whole input file; false with "PATH: reason" in `error`.
bool ReadToolFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error);
// Writes through a temporary file, then renames it; false with the reason.
bool WriteToolFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);
