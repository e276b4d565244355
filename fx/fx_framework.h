// The base classes every effect kind builds on: the kind manager (found by
// its name in GenManagerList), the continuous emitter attached to a model
// or frame, and the list of live instances found by name in the registry.
// No kind exists yet beyond the hit tables and the least forms of the
// projectors, lights and mesh effects the hero's light uses, so nothing
// derives from the emitter but what the characters release.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

class CompiledMesh;
class Frame;

class FXGenManager {
 public:
  explicit FXGenManager(std::string managerName) : name(std::move(managerName)) {}
  virtual ~FXGenManager() = default;
  FXGenManager(const FXGenManager&) = delete;
  FXGenManager& operator=(const FXGenManager&) = delete;

  std::string name;  // the class name text, the lookup key
  int32_t count = 0;  // generators; none are read yet
  FXGenManager* next = nullptr;
};

constexpr uint32_t kEmitterInfiniteLife = 0x1;

class FXEmitter {
 public:
  virtual ~FXEmitter() = default;
  virtual CompiledMesh* GetAttachedModel() { return nullptr; }
  virtual Frame* GetAttachedNode() { return nullptr; }
  virtual void SetLife(float seconds) {
    flags &= ~kEmitterInfiniteLife;
    life = seconds;
  }
  virtual void Update(int frameNumber, float dt, const char* pass) = 0;

  uint32_t flags = 0;
  char passCode[3] = {'X', 'X', 0};
  float life = 0.0f;
  int32_t lastFrame = -1;
  FXGenManager* owner = nullptr;
  FXEmitter* next = nullptr;
};

// A list of the live effects of one kind. The registry tells every list
// each frame to advance its effects, to draw those of a pass and to drop
// the finished ones; a kind does nothing for what it does not override.
class FXList {
 public:
  virtual ~FXList() = default;
  virtual const char* GetName() const = 0;
  virtual void Update(int32_t, float) {}
  virtual void Draw(int32_t, float, const char*) {}
  virtual void PurgeDead(int32_t, float) {}
  virtual void DrawDebug(const char*) {}
  FXList* next = nullptr;
};

// A laser beam instance of the "Lasers FX" list.
class LaserInstance;
class LasersFXList : public FXList {
 public:
  const char* GetName() const override { return "Lasers FX"; }
  // Takes the laser out of the list; no laser is ever made yet.
  void RemoveLaser(LaserInstance*) {}
};
