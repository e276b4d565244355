// The start record of an effect and the generator interface that plays it.
// Collision code (debris impacts, footsteps) fills a record with what it hit
// and hands it to a generator; the generators themselves live with the
// effects.
#pragma once

#include "math/vec.h"

#include <string>

class CompiledMesh;
class Frame;

struct FXSpawnInfo {
  std::string name;
  CompiledMesh* model = nullptr;
  int objectNumber = -1;
  Frame* frameNode = nullptr;
  int faceNumber = 0;
  Vec3 position{0.0f, 0.0f, 0.0f};
  Vec3 directions[3] = {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
  float power = 1.0f;
  std::string passCode = "XX";
  std::string secondCode = "  ";
  void* parent = nullptr;
};

class FXGenerator {
 public:
  virtual ~FXGenerator() = default;
  // Plays the effect described by `info`.
  virtual void Generate(FXSpawnInfo* info) = 0;
};
