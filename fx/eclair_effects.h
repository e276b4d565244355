// Lightning bolts: a textured ribbon along a smooth random curve through
// three points, shaking every frame and re-forming at random intervals;
// each re-forming fires the definition's sparks, sprays and flashes at both
// ends. Definitions come from Eclairs.GEN; live bolts are in "Eclair FX",
// grouped by pass code. The wall-hit table, the effect sequences and the
// scripts start them.
#pragma once

#include "fx/effect_definition_file.h"
#include "fx/fx_framework.h"
#include "math/key_curve.h"
#include "math/vec.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class EclairsGenManager;
class Frame;
struct Material;

// EclairInstance::flags: never fades, never removed by age.
inline constexpr uint32_t kEclairInfinite = 0x1;
// A bolt is drawn in 1 to this many pieces ("NbSection"), each piece every
// frame.
inline constexpr int kMaxBoltSections = 64;

class EclairInstance {
 public:
  EclairInstance() : curve(3) {}
  EclairInstance(const EclairInstance&) = delete;
  EclairInstance& operator=(const EclairInstance&) = delete;

  // From now on the bolt follows the frame; its points are taken into the
  // frame's space.
  void AttachToFrame(Frame* newFrame);
  // (Re)forms the curve through A, B and C with random displacement.
  void BuildShape();
  // Runs the re-forming countdown and the fade times.
  void Update(float dt);
  // Fires every reference at both ends of the curve.
  void FireReferences();
  // 0 when not drawn; else the fade factor.
  float Fade() const;
  void Draw();
  // The curve's point at t (0..1) in the bolt's space.
  Vec3 CurvePoint(float t);
  // A point of the bolt's space in the world.
  Vec3 ToWorld(const Vec3& p) const;
  // Fade-in + hold + fade-out left.
  float TimeLeft() const { return fadeInLeft + holdLeft + fadeOutLeft; }

  uint32_t flags = 0;
  Material* material = nullptr;  // one cache reference held
  float size = 10.0f, shakePower = 5.0f, shapePower = 0.0f;
  int sections = 4;
  float tilingSpeed = 0.0f, tilingOffset = 0.0f, vScale = 0.02f;
  float fadeInLeft = 0.0f, fadeInTotal = 0.0f, holdLeft = 0.0f, fadeOutLeft = 0.0f, fadeOutTotal = 0.0f;
  Frame* frame = nullptr;
  Vec3 a{0.0f, 0.0f, 0.0f}, b{0.0f, 0.0f, 0.0f}, c{0.0f, 0.0f, 0.0f};
  float period = 1.5f, countdown = 1.5f;
  std::vector<FXGenerator*> references;
  KeyCurve curve;
  bool built = false;
  Vec3 boxMin{0.0f, 0.0f, 0.0f}, boxMax{0.0f, 0.0f, 0.0f};
  int replayId = -1;
  EclairInstance* next = nullptr;
};

class EclairGenerator : public FXGenerator {
 public:
  static constexpr const char* kManagerName = "EclairsGenManager";
  explicit EclairGenerator(std::string generatorName) : FXGenerator(std::move(generatorName)) {}
  FXGenerator* GetObject() override { return this; }
  const char* GetClassName() const override { return "EclairGenerator"; }
  // A bolt that leaves the spawn point along its normal and comes back
  // down within 50 units of it.
  void Generate(FXSpawnInfo* info) override;
  // A bolt through three world points (the frames' world positions); null
  // without the list.
  EclairInstance* CreateEclairAt(const char* pass, const Vec3& pointA, const Vec3& pointB, const Vec3& pointC,
                                 bool infinite);
  EclairInstance* CreateEclair(const char* pass, Frame* frameA, Frame* frameB, Frame* frameC, bool infinite);

  std::string texture;
  uint32_t blend = kBlendAdd;
  EffectRange size{10.0f, 0.0f}, shakePower, shapePower;
  int sections = 4;
  float period = 1.0f;  // "SetFGene"
  EffectRange tilingSpeed, vScale{0.01f, 0.0f};
  EffectRange fadeIn, hold, fadeOut{0.01f, -0.01f};
  std::vector<FXGenerator*> references;  // fired in this order, not owned
  EclairsGenManager* manager = nullptr;
};

class EclairsGenManager : public KindGenManager<EclairGenerator> {
 public:
  // Reads Eclairs.GEN (sections 0 to MAXFX); no "DEFAULT" first.
  EclairsGenManager();
  std::string mapDir;

 protected:
  FXGenerator* CreateGenerator(const std::string& generatorName) override;
};

struct EclairGroup {
  char passCode[3] = {'X', 'X', 0};
  char secondCode[3] = {' ', ' ', 0};
  int32_t frameNumber = -1;
  bool needsUpdate = false;
  EclairInstance* head = nullptr;
  int count = 0;
  EclairGroup* next = nullptr;
};

class EclairFXList : public QuietFXList {
 public:
  static constexpr const char* kName = "Eclair FX";
  ~EclairFXList() override;
  const char* GetName() const override { return kName; }
  // The bolts on `node` leave it where they are and fade out over
  // `fadeSeconds` (at once for 0).
  void DetachNode(Frame* node, float fadeSeconds) override;
  // Steps the groups drawn since the last purge and gives back the bolts
  // whose times ran out.
  void Update(int32_t frameNumber, float dt) override;
  // The pass's groups: a group that waits for its step takes it first.
  void Draw(int32_t frameNumber, float dt, const char* pass) override;
  void PurgeDead(int32_t frameNumber, float dt) override;

  // A pooled bolt through the three points, at the head of the pass's group.
  EclairInstance* AddBolt(Material* material, float fadeIn, float hold, float fadeOut, int sections, const Vec3& pointA,
                          const Vec3& pointB, const Vec3& pointC, uint32_t boltFlags, const char* pass);
  // Takes the bolt out and back to the pool; false when no group holds it.
  bool RemoveBolt(EclairInstance* bolt);
  int BoltCount() const;

  EclairGroup* groups = nullptr;
  EclairInstance* pool = nullptr;

 private:
  void StepGroup(EclairGroup& group, float dt);
  void Release(EclairInstance* bolt);
};
