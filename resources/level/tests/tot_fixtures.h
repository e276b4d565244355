// Trajectory files for the tests, built with the game's own writer.
#pragma once

#include "resources/level/tot_file.h"
#include "resources/level/trajectories.h"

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

// One point of a camera path: its time (ms), place, focal value and
// orientation (x, y, z, w), and whether its segment holds.
struct CameraPathPoint {
  float time;
  Vec3 position;
  float focal = 0.0f;
  Quaternion orientation{0.0f, 0.0f, 0.0f, 1.0f};
  int32_t hold = 0;
};

// Puts a path into row `row` of the TrajectTable, loaded as the level
// loaders leave a row (orientations in the engine's order).
inline void InstallCameraPath(int row, std::initializer_list<CameraPathPoint> points, int32_t smoothing = 0,
                              float rate = 0.0f) {
  TotDescription d;
  d.player.smoothing = smoothing;
  d.player.positionRate = d.player.orientationRate = d.player.focalRate = rate;
  for (const CameraPathPoint& s : points) {
    TotPoint p;
    p.words[kTotTimeWord] = std::bit_cast<uint32_t>(s.time);
    p.words[kTotHoldWord] = uint32_t(s.hold);
    const float position[] = {s.position.x, s.position.y, s.position.z};
    for (int i = 0; i < 3; ++i) p.words[kTotPositionWord + i] = std::bit_cast<uint32_t>(position[i]);
    // Stored w first, the conjugate of the engine's.
    const Quaternion& q = s.orientation;
    const float stored[] = {q.w, -q.x, -q.y, -q.z};
    for (int i = 0; i < 4; ++i) p.words[kTotOrientationWord + i] = std::bit_cast<uint32_t>(stored[i]);
    p.words[kTotFocalWord] = std::bit_cast<uint32_t>(s.focal);
    d.points.push_back(p);
  }
  TrajectEntry& t = TrajectTable[row];
  t.file = BuildTotFile(d);
  t.kind = kTrajectOther;
  t.loaded = 1;
  NormalizeTrajectQuats(row, 1);
}

inline void RemoveCameraPath(int row) {
  TrajectEntry& t = TrajectTable[row];
  t.file.clear();
  t.loaded = 0;
}
