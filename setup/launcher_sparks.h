// The sparks that animate the launcher's window: a burst of fifty that fly
// out of one point and brighten until they vanish, and a stream of two
// hundred that is stepped but not shown.
#pragma once

#include <cstdint>
#include <vector>

struct SparkParticle {
  float velocityX = 0, velocityY = 0;
  float positionX = 0, positionY = 0;
  float intensity = 0;
  float intensityStep = 0;
  int red = 0, green = 0, blue = 0;

  void Init(int red, int green, int blue, float positionX, float positionY, float velocityX,
            float velocityY, float intensityStep, float intensity);
  // One tick; 1 when the spark is dead.
  int Step();
  void Draw(uint32_t* frame, int frameWidth, int frameHeight) const;
};

constexpr int kBurstSparkCount = 50;
constexpr int kStreamSparkCount = 200;
constexpr float kBurstOriginX = 260.0f;
constexpr float kBurstOriginY = 134.0f;

extern std::vector<SparkParticle> BurstSparks;
extern std::vector<SparkParticle> StreamSparks;

// -1 creates the set and spawns every spark; an index respawns that one.
void SpawnBurstSpark(int index);
void SpawnStreamSpark(int index);
void UpdateSparks();
void UpdateStreamSparks();
void DrawSparks();
void FreeSparks();
