// Trajectory files (.TOT) as the level editor saves them: a fixed header
// (version, hideout parameters, colour code, point count, the players'
// smoothing settings) followed by 88-byte points of 22 little-endian words. The loaders keep the whole file
// and read and rewrite the points in place, so this header gives checked
// access to the bytes rather than a decoded copy.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr size_t kTotVersionOffset = 22;
inline constexpr size_t kTotHideoutParamOffset = 26;  // two bytes
inline constexpr size_t kTotColourOffset = 282;
inline constexpr size_t kTotPointCountOffset = 290;
// Read by the trajectory players: an int32 smoothing flag, then three
// float rates (position, orientation, focal value).
inline constexpr size_t kTotSmoothingOffset = 294;
inline constexpr size_t kTotPositionRateOffset = 298;
inline constexpr size_t kTotOrientationRateOffset = 302;
inline constexpr size_t kTotFocalRateOffset = 306;
inline constexpr size_t kTotPointsOffset = 310;

// The header bytes that nothing reads; files keep them as they are.
struct TotByteRange {
  size_t offset;
  size_t size;
};
inline constexpr TotByteRange kTotUnreadHeader[] = {{0, 22}, {28, 254}, {286, 4}};
// With the named fields (version 4, hideout 2, colour 4, count 4, players 16)
// they make up the whole header.
static_assert(22 + 254 + 4 + 4 + 2 + 4 + 4 + 16 == kTotPointsOffset);
inline constexpr size_t kTotPointSize = 88;
inline constexpr int kTotPointWords = 22;

inline constexpr int32_t kTotVersionOld = 1006;
inline constexpr int32_t kTotVersionNew = 10000;

// Colour codes that give a trajectory its use.
inline constexpr int32_t kTotColourHideouts = 255;
inline constexpr int32_t kTotColourHideoutsAlt = 0xFFFF00;
inline constexpr int32_t kTotColourPath = 0xFF00;
inline constexpr int32_t kTotColourAttackPositions = 0xFFFF;

// Point words the loaders and the trajectory players use.
inline constexpr int kTotTimeWord = 6;         // float, milliseconds
inline constexpr int kTotHoldWord = 7;         // int32
inline constexpr int kTotPositionWord = 8;     // x, y, z
inline constexpr int kTotSecondWord = 11;      // x, y, z
inline constexpr int kTotOrientationWord = 16; // w, x, y, z as stored
inline constexpr int kTotFocalWord = 20;       // focal value, then a second scalar

inline int32_t TotReadInt(const uint8_t* bytes, size_t offset) {
  const uint8_t* p = bytes + offset;
  return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}
inline float TotReadFloat(const uint8_t* bytes, size_t offset) {
  return std::bit_cast<float>(uint32_t(TotReadInt(bytes, offset)));
}
inline void TotWriteInt(uint8_t* bytes, size_t offset, int32_t value) {
  const uint32_t v = uint32_t(value);
  for (int i = 0; i < 4; ++i) bytes[offset + i] = uint8_t(v >> (8 * i));
}
inline void TotWriteFloat(uint8_t* bytes, size_t offset, float value) {
  TotWriteInt(bytes, offset, int32_t(std::bit_cast<uint32_t>(value)));
}

// Offset of word `word` of point `point`.
constexpr size_t TotPointWordOffset(int point, int word) {
  return kTotPointsOffset + size_t(point) * kTotPointSize + size_t(word) * 4;
}

// Empty when the `size` bytes hold a whole header and every point the
// header counts; otherwise what is wrong ("shorter than its header"...).
std::string CheckTotBytes(const uint8_t* bytes, size_t size);

bool IsKnownTotVersion(int32_t version);

// How a trajectory player follows the file. With smoothing 0 the players
// smooth all the same, at 8.0 for each rate.
struct TotPlayerSettings {
  int32_t smoothing = 0;
  float positionRate = 0.0f;
  float orientationRate = 0.0f;
  float focalRate = 0.0f;
};
// From / into a header of at least kTotPointsOffset bytes.
TotPlayerSettings ReadTotPlayerSettings(const uint8_t* bytes);
void WriteTotPlayerSettings(uint8_t* bytes, const TotPlayerSettings& settings);

// What a .TOT file says, for the writer and for dumps.
struct TotPoint {
  std::array<uint32_t, kTotPointWords> words{};  // raw; floats by bit pattern
};
struct TotDescription {
  int32_t version = kTotVersionOld;
  uint8_t hideoutParameters[2] = {0, 0};
  int32_t colour = 0;
  TotPlayerSettings player;
  // The whole header as read; only its kTotUnreadHeader ranges are used,
  // the named fields above are written over the rest.
  std::array<uint8_t, kTotPointsOffset> header{};
  std::vector<TotPoint> points;
};

// The file's bytes.
std::vector<uint8_t> BuildTotFile(const TotDescription& description);
// The description of checked bytes (CheckTotBytes empty).
TotDescription DecodeTotBytes(const uint8_t* bytes, size_t size);
