// Laser beams: a straight textured beam from a start point along a
// direction until it meets a wall or a character, with a flat pointer
// sprite on the surface it hits and halos at its ends. Definitions come
// from Laser.GEN; live beams are in "Lasers FX" until removed (by their
// starter, by the detach of their owner model or of the frame they follow,
// or with the list). Scripts start them by name; the hero's laser sight
// drives one by hand (SetBeam).
#pragma once

#include "fx/effect_definition_file.h"
#include "fx/fx_framework.h"
#include "math/vec.h"

#include <cstdint>
#include <string>
#include <utility>

class CompiledMesh;
class Frame;
class HaloGenerator;
class HaloInstance;
class LaserGenManager;
struct Material;

// A beam that hits nothing is this long.
inline constexpr float kLaserEndless = 10000.0f;

class LaserInstance {
 public:
  // The halos ask this of both; the pointer fades with it.
  void SetAlpha(float value);
  // Replaces the pointer material (the old reference given back) and sizes.
  void SetPointer(Material* pointerMaterial, float pointerWidth, float pointerHeight);
  // A manual laser's beam from `start` to `end` (world); endless draws no
  // pointer. The hit normal comes from LastHit (the caller's own test).
  // Nothing for a laser not manual.
  void SetBeam(const Vec3& start, const Vec3& end, bool endless);
  // The start and direction in the world.
  void WorldPlacement(Vec3* start, Vec3* direction) const;
  // Once per frame: the texture scroll, the ray test on its period, the
  // halos placed.
  void Update(int32_t frameNumber, float dt);
  void Draw() const;

  int manual = 0;
  Frame* frame = nullptr;
  Vec3 start{0.0f, 0.0f, 0.0f};
  Vec3 direction{0.0f, 0.0f, 1.0f};
  CompiledMesh* ownerModel = nullptr;
  float length = -1.0f;  // not measured yet
  Vec3 end{0.0f, 0.0f, 0.0f};
  Vec3 hitNormal{0.0f, 0.0f, -1.0f};
  float alpha = 1.0f, vScale = 1.0f, vOffset = 0.0f;
  float width = 2.0f, height = 2.0f;
  Material* material = nullptr;         // one cache reference held
  Material* pointerMaterial = nullptr;  // one cache reference held
  float pointerWidth = 0.0f, pointerHeight = 0.0f;
  HaloInstance* beginHalo = nullptr;
  HaloInstance* endHalo = nullptr;
  uint32_t updateCounter = 0;
  int period = 4;
  int32_t lastFrame = -1;
  int replayId = -1;
  // The pointer that keeps the laser (a character's laserFx), cleared when
  // the laser is given back whoever gives it back: a model's detach, the
  // lists' end with the level.
  LaserInstance** holder = nullptr;
  LaserInstance* next = nullptr;
};

class LaserGenerator : public FXGenerator {
 public:
  static constexpr const char* kManagerName = "LaserGenManager";
  explicit LaserGenerator(std::string generatorName) : FXGenerator(std::move(generatorName)) {}
  FXGenerator* GetObject() override { return this; }
  const char* GetClassName() const override { return "LaserGenerator"; }
  // A laser from the spawn's position on its frame node, in the group of
  // its pass code.
  void Generate(FXSpawnInfo* info) override;
  // A laser from `from` towards `to` (world), on `frame` when given; null
  // without the list.
  LaserInstance* CreateLaser(Frame* frame, const Vec3& from, const Vec3& to, const char* pass);

  int direction = kGenereNormal;
  Vec3 fixedDirection{0.0f, 1.0f, 0.0f};
  int automatic = 1;
  std::string texture;
  uint32_t blend = kBlendAdd;
  std::string pointer;
  uint32_t pointerBlend = kBlendAdd;
  float alpha = 0.0f, vScale = 0.0f;
  float sizeX = 0.0f, sizeY = 0.0f, pointerSizeX = 0.0f, pointerSizeY = 0.0f;
  HaloGenerator* haloBegin = nullptr;
  HaloGenerator* haloEnd = nullptr;
  int colChecker = 1;  // updates between ray tests
  LaserGenManager* manager = nullptr;

 private:
  LaserInstance* Start(const FXSpawnInfo& info, const Vec3& direction);
};

class LaserGenManager : public KindGenManager<LaserGenerator> {
 public:
  static constexpr const char* kName = LaserGenerator::kManagerName;
  // Reads Laser.GEN; the halos must be read already.
  LaserGenManager();
  std::string mapDir;

 protected:
  FXGenerator* CreateGenerator(const std::string& generatorName) override;
};

struct LaserGroup {
  char passCode[3] = {'X', 'X', 0};
  char secondCode[3] = {' ', ' ', 0};
  int32_t frameNumber = -1;
  LaserInstance* head = nullptr;
  int count = 0;
  LaserGroup* next = nullptr;
};

class LasersFXList : public QuietFXList {
 public:
  static constexpr const char* kName = "Lasers FX";
  // Frees the groups, their lasers and the pool.
  ~LasersFXList() override;
  const char* GetName() const override { return kName; }
  // Every laser of every group, whatever the pass: beams show in mirrors
  // and zone passes alike.
  void Draw(int32_t frameNumber, float dt, const char* pass) override;
  // Gives back every laser of the model.
  void DetachModel(CompiledMesh* model, float fadeSeconds) override;
  // Gives back every laser on the frame, which is about to go (a character
  // without a skin gives its beams no model: they go by their node).
  void DetachNode(Frame* node, float fadeSeconds) override;

  // A pooled laser filed in the group of the pass code; with a frame, the
  // start and direction are kept in its local space.
  LaserInstance* AddLaser(const Vec3& from, const Vec3& towards, Frame* frame, Material* beam, float width,
                          float height, const char* pass);
  // Takes it out of its group and back to the pool; false when no group
  // holds it.
  bool RemoveLaser(LaserInstance* laser);
  int LaserCount() const;

  LaserGroup* groups = nullptr;
  int groupCount = 0;
  LaserInstance* pool = nullptr;

 private:
  void Release(LaserInstance* laser);
  // Gives back every laser of the model (when set) or on the frame (when
  // set).
  void ReleaseFollowing(const CompiledMesh* model, const Frame* node);
};
