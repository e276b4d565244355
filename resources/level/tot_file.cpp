// Checked little-endian access to trajectory file bytes; see tot_file.h.
#include "resources/level/tot_file.h"

#include <algorithm>

// Checks, decodes and builds the bytes of a trajectory file. CheckTotBytes decides whether the
// header and the counted points fit, and DecodeTotBytes runs it before touching a field.
// BuildTotFile goes the other way, from a description to a new buffer. Values pass through the
// little-endian helpers one byte at a time, so neither alignment nor the host's byte order
// matters.
bool IsKnownTotVersion(int32_t version) { return version == kTotVersionOld || version == kTotVersionNew; }

// The version isn't looked at, so a file of an unknown version can pass; IsKnownTotVersion is a
// separate test.
std::string CheckTotBytes(const uint8_t* bytes, size_t size) {
  if (!bytes || size < kTotPointsOffset)
    return "shorter than its header (" + std::to_string(size) + " of " + std::to_string(kTotPointsOffset) +
           " bytes)";
  const int32_t count = TotReadInt(bytes, kTotPointCountOffset);
  if (count < 0) return "negative point count " + std::to_string(count);
  // Dividing the room avoids multiplying an unchecked count. 500 bytes leave 190 after the header,
  // room for 2 points; a count of 3 is refused, while the 14 bytes left over are accepted.
  const size_t room = (size - kTotPointsOffset) / kTotPointSize;
  if (size_t(count) > room)
    return "point count " + std::to_string(count) + " but room for " + std::to_string(room) + " points";
  return {};
}

TotPlayerSettings ReadTotPlayerSettings(const uint8_t* bytes) {
  return {TotReadInt(bytes, kTotSmoothingOffset), TotReadFloat(bytes, kTotPositionRateOffset),
          TotReadFloat(bytes, kTotOrientationRateOffset), TotReadFloat(bytes, kTotFocalRateOffset)};
}

void WriteTotPlayerSettings(uint8_t* bytes, const TotPlayerSettings& s) {
  TotWriteInt(bytes, kTotSmoothingOffset, s.smoothing);
  TotWriteFloat(bytes, kTotPositionRateOffset, s.positionRate);
  TotWriteFloat(bytes, kTotOrientationRateOffset, s.orientationRate);
  TotWriteFloat(bytes, kTotFocalRateOffset, s.focalRate);
}

std::vector<uint8_t> BuildTotFile(const TotDescription& d) {
  std::vector<uint8_t> bytes(kTotPointsOffset + d.points.size() * kTotPointSize, 0);
  // Only these ranges are taken from `header`, so an old version or count held in it can't
  // override the named fields.
  for (const TotByteRange& r : kTotUnreadHeader)
    std::copy_n(d.header.begin() + r.offset, r.size, bytes.begin() + r.offset);
  TotWriteInt(bytes.data(), kTotVersionOffset, d.version);
  bytes[kTotHideoutParamOffset] = d.hideoutParameters[0];
  bytes[kTotHideoutParamOffset + 1] = d.hideoutParameters[1];
  TotWriteInt(bytes.data(), kTotColourOffset, d.colour);
  // Taken from the vector and not from `header`, so the count agrees with the points written
  // below.
  TotWriteInt(bytes.data(), kTotPointCountOffset, int32_t(d.points.size()));
  WriteTotPlayerSettings(bytes.data(), d.player);
  for (size_t i = 0; i < d.points.size(); ++i)
    for (int w = 0; w < kTotPointWords; ++w)
      TotWriteInt(bytes.data(), TotPointWordOffset(int(i), w), int32_t(d.points[i].words[w]));
  return bytes;
}

TotDescription DecodeTotBytes(const uint8_t* bytes, size_t size) {
  TotDescription d;
  // Bytes that fail the check give a default description without points and no error, so a caller
  // that needs the reason must call CheckTotBytes itself.
  if (!CheckTotBytes(bytes, size).empty()) return d;
  d.version = TotReadInt(bytes, kTotVersionOffset);
  d.hideoutParameters[0] = bytes[kTotHideoutParamOffset];
  d.hideoutParameters[1] = bytes[kTotHideoutParamOffset + 1];
  d.colour = TotReadInt(bytes, kTotColourOffset);
  d.player = ReadTotPlayerSettings(bytes);
  std::copy_n(bytes, kTotPointsOffset, d.header.begin());
  const int32_t count = TotReadInt(bytes, kTotPointCountOffset);
  d.points.resize(size_t(count));
  for (int32_t i = 0; i < count; ++i)
    for (int w = 0; w < kTotPointWords; ++w)
      d.points[i].words[w] = uint32_t(TotReadInt(bytes, TotPointWordOffset(i, w)));
  return d;
}
