// Fuzzes the trajectory file checks: the input is a .TOT file. Accepted
// files are read point by point as the loaders read them, and their header
// and points must survive the description round trip unchanged.
#include "resources/level/tools/tot_json.h"
#include "resources/level/trajectories.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!CheckTotBytes(data, size).empty()) return 0;
  TrajectEntry t;
  t.file.assign(data, data + size);
  t.file.push_back(0);
  volatile float sink = 0.0f;
  for (int p = 0; p < t.PointCount(); ++p) sink = sink + t.Position(p).y + t.Orientation(p).w + t.SecondVector(p).x;
  (void)t.Version();
  (void)t.Colour();
  sink = sink + t.PlayerSettings().focalRate;
  TotDescription d = DecodeTotBytes(data, size);
  std::vector<uint8_t> again = BuildTotFile(TotFromJson(TotToJson(d)));
  std::vector<uint8_t> direct = BuildTotFile(d);
  // The file up to its last counted point; anything after it is not kept.
  if (direct.size() > size || std::memcmp(direct.data(), data, direct.size()) != 0) std::abort();
  if (again.size() != direct.size() || std::memcmp(again.data(), direct.data(), again.size()) != 0) std::abort();
  return 0;
}
