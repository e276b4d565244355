// Trajectory files for the tests, built with the game's own writer.
#pragma once

#include "resources/level/tot_file.h"

#include <bit>
#include <initializer_list>
#include <vector>

struct TotPointValues {
  float x, y, z;
  float w = 1.0f, qx = 0.0f, qy = 0.0f, qz = 0.0f;  // as stored
};

inline std::vector<uint8_t> MakeTot(int32_t colour, std::initializer_list<TotPointValues> points,
                                    int32_t version = kTotVersionOld) {
  TotDescription d;
  d.version = version;
  d.colour = colour;
  d.hideoutParameters[0] = 7;
  d.hideoutParameters[1] = 9;
  for (const TotPointValues& s : points) {
    TotPoint p;
    const float words[] = {s.x, s.y, s.z, s.x + 1.0f, s.y + 1.0f, s.z + 1.0f};
    for (int i = 0; i < 6; ++i) p.words[kTotPositionWord + i] = std::bit_cast<uint32_t>(words[i]);
    const float q[] = {s.w, s.qx, s.qy, s.qz};
    for (int i = 0; i < 4; ++i) p.words[kTotOrientationWord + i] = std::bit_cast<uint32_t>(q[i]);
    p.words[0] = 0xA0 + uint32_t(d.points.size());  // a word only the players read
    d.points.push_back(p);
  }
  return BuildTotFile(d);
}
