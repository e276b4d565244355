// Spark spawning, stepping and drawing. The random draws come from the
// game's own generator in a fixed order, so a seed reproduces a run.
#include "setup/launcher_sparks.h"

#include "platform/random.h"
#include "setup/launcher_frame.h"
#include "setup/launcher_pixels.h"

#include <cmath>

// Keeps two sets of sparks whose sizes stay fixed: when Step reports a spark dead, the update
// functions refill its slot with a new one. Both sets are empty until their spawn function is
// called with a negative index. Only the burst set is drawn, by adding its light to the frame. The
// spawn functions take their random numbers one statement at a time, so reordering those
// statements changes the picture a seed gives.
std::vector<SparkParticle> BurstSparks;
std::vector<SparkParticle> StreamSparks;

namespace {
int R500() { return platform::Rand() % 500; }
int R50() { return platform::Rand() % 50; }
}  // namespace

void SparkParticle::Init(int r, int g, int b, float px, float py, float vx, float vy, float step, float value) {
  red = r;
  green = g;
  blue = b;
  positionX = px;
  positionY = py;
  velocityX = vx;
  velocityY = vy;
  intensityStep = step;
  intensity = value;
}

int SparkParticle::Step() {
  positionX += velocityX;
  positionY += velocityY;
  intensity -= intensityStep;
  // One test serves both sets. Burst sparks have a negative step and rise from 0 until they pass
  // 1; stream sparks fall from 1 until they drop below 0.
  return (intensity < 0.0f || intensity > 1.0f) ? 1 : 0;
}

void SparkParticle::Draw(uint32_t* frame, int frameWidth, int frameHeight) const {
  float fx = std::ceil(positionX), fy = std::ceil(positionY);
  // Written as a negated condition, so a position that is not a number is rejected too.
  if (!(fx >= 0.0f && fy >= 0.0f && fx < static_cast<float>(frameWidth) && fy < static_cast<float>(frameHeight)))
    return;
  // Intensity 1 becomes 256, which the shift by 8 turns into the unchanged channel. At 0.5 the
  // factor is 128 and a red of 180 becomes 90.
  int a = static_cast<int>(intensity * 256.0f);
  a = a < 0 ? 0 : (a > 256 ? 256 : a);
  uint32_t colour = static_cast<uint32_t>(((red * a) >> 8) << 16) + static_cast<uint32_t>(((green * a) >> 8) << 8) +
                    static_cast<uint32_t>((blue * a) >> 8);
  uint32_t& p = frame[static_cast<size_t>(fy) * static_cast<size_t>(frameWidth) + static_cast<size_t>(fx)];
  p = SaturatingAdd(p, colour);
}

void SpawnBurstSpark(int index) {
  if (index < 0) {
    BurstSparks.assign(kBurstSparkCount, SparkParticle{});
    for (int i = 0; i < kBurstSparkCount; ++i) SpawnBurstSpark(i);
    return;
  }
  if (index >= static_cast<int>(BurstSparks.size())) return;
  // The step lies between -0.06 and -0.01. Step subtracts it, so the spark brightens and lives for
  // roughly 17 to 100 ticks.
  float step = static_cast<float>(-(R500() * 0.05 / 499 + 0.01));
  // R500 ends at 499, so dividing by 499 reaches both ends of the range, -0.7 to 0.7 pixels a
  // tick.
  float vy = static_cast<float>(R500() * 1.4 / 499 - 0.7);
  float vx = static_cast<float>(R500() * 1.4 / 499 - 0.7);
  int blue = R50() + 100;
  int green = R50() + 100;
  int red = R50() + 150;
  BurstSparks[static_cast<size_t>(index)].Init(red, green, blue, kBurstOriginX, kBurstOriginY, vx, vy, step, 0.0f);
}

void SpawnStreamSpark(int index) {
  if (index < 0) {
    StreamSparks.assign(kStreamSparkCount, SparkParticle{});
    for (int i = 0; i < kStreamSparkCount; ++i) SpawnStreamSpark(i);
    return;
  }
  if (index >= static_cast<int>(StreamSparks.size())) return;
  float step = static_cast<float>(R500() * 0.03 / 499 + 0.01);
  // The speed lies between -2 and -1, so stream sparks start at x 360 and drift left, at a height
  // from 60 to 207.
  float vx = static_cast<float>(R500() / 499.0 - 2);
  float y = static_cast<float>(platform::Rand() % 148 + 60);
  int blue = R50() + 200;
  int green = R50() + 100;
  int red = R50() + 150;
  StreamSparks[static_cast<size_t>(index)].Init(red, green, blue, 360.0f, y, vx, 0.0f, step, 1.0f);
}

void UpdateSparks() {
  for (size_t i = 0; i < BurstSparks.size(); ++i)
    if (BurstSparks[i].Step()) SpawnBurstSpark(static_cast<int>(i));
}

void UpdateStreamSparks() {
  for (size_t i = 0; i < StreamSparks.size(); ++i)
    if (StreamSparks[i].Step()) SpawnStreamSpark(static_cast<int>(i));
}

void DrawSparks() {
  LauncherFrameState& f = LauncherFrame;
  if (f.frame.empty()) return;
  for (const SparkParticle& s : BurstSparks) s.Draw(f.frame.data(), f.width, f.height);
}

void FreeSparks() {
  BurstSparks.clear();
  StreamSparks.clear();
}
