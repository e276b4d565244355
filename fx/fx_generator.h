// The start parameters of one effect and the named effect definition that
// plays them. Code of any subsystem that starts an effect (a hit, a
// footstep, a script, another definition) finds a definition in its kind's
// manager, fills an FXSpawnInfo on its stack and calls Generate.
#pragma once

#include "math/frame.h"
#include "math/vec.h"

#include <string>
#include <utility>

class CompiledMesh;
class MeshObject;

// Which of the spawn's directions an effect follows ("GenereDir").
enum GenereDirection : int { kGenereShoot = 0, kGenereNormal = 1, kGenereBounce = 2 };

struct FXSpawnInfo {
  std::string name;                   // the owner's name (a character's, a shooter's)
  CompiledMesh* ownerModel = nullptr;  // the mesh hit or followed; its store takes stuck-on polygons
  int objectNumber = -1;               // scene object number, -1 for none
  Frame* frameNode = WorldFrame();     // where the effect is placed, or what it follows
  MeshObject* auxPointer = nullptr;    // the mesh object whose action points are looked up
  int polygonKey = -1;                 // index of the face hit, -1 for none
  Vec3 position{0.0f, 0.0f, 0.0f};
  Vec3 shotDirection{0.0f, -1.0f, 0.0f};
  Vec3 normal{0.0f, -1.0f, 0.0f};
  Vec3 bounceDirection{0.0f, -1.0f, 0.0f};
  float power = 1.0f;
  std::string passCode = "XX";
  std::string secondCode = "  ";  // two blanks: no second pass
  void* parent = nullptr;

  // The direction a GenereDir value chooses; any other value is the bounce.
  const Vec3& Direction(int genereDir) const {
    if (genereDir == kGenereShoot) return shotDirection;
    if (genereDir == kGenereNormal) return normal;
    return bounceDirection;
  }
};

// One named effect definition of a kind, read from one section of the
// kind's file; its manager keeps it for the whole run.
class FXGenerator {
 public:
  explicit FXGenerator(std::string generatorName) : name(std::move(generatorName)) {}
  virtual ~FXGenerator() = default;
  FXGenerator(const FXGenerator&) = delete;
  FXGenerator& operator=(const FXGenerator&) = delete;

  virtual FXGenerator* GetObject() = 0;
  // The kind's class name, e.g. "FlashGenerator".
  virtual const char* GetClassName() const = 0;
  // Starts one instance; kinds started in another way keep this empty body.
  virtual void Generate(FXSpawnInfo*) {}

  std::string name;  // upper case
  FXGenerator* next = nullptr;  // the next generator of the same manager
};
