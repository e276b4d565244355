// Sparks ("etincelles"): bright streaks thrown off by a bullet hitting metal
// or by electrical effects, from "DATAS/GENs/SFX/Etincelles.GEN". Each spark
// flies under gravity, may bounce off the level, and every short interval
// drops a trail node (a small cross perpendicular to its motion) that fades
// on its own; the spark is drawn as a textured ribbon through its trail
// nodes and its current position. Live sparks live in the "Etincelle FX"
// list, grouped by pass code.
#pragma once

#include "fx/effect_definition_file.h"
#include "fx/fx_framework.h"
#include "math/vec.h"

#include <cstdint>
#include <string>
#include <utility>

class CompiledMesh;
class Frame;
struct Material;

// The settings every spark shares (whole-file keys of the sparks' file).
struct SparkSettings {
  float interNewPos = 0.05f;  // "INTERNEWPOS": seconds between two trail nodes
  float collapTime = 0.0f;    // "COLLAPTIME": seconds between collision tests, and their look-ahead
  float frottement = 1.0f;    // "FROTTEMENT": velocity factor after a bounce
  float vinc = 0.33f;         // "VINC": texture V per ribbon segment
  Vec3 gravity{0.0f, 5000.0f, 0.0f};  // "GX", "GY", "GZ"
};
extern SparkSettings SparkSettingsValues;

// A burst throws at most this many sparks ("NbEtincelleMin"/"Max").
inline constexpr int kMaxSparksPerBurst = 256;
// A trail node lives at most this long ("RemananceMin"/"Max"): a spark
// drops a node at every update, so its trail holds at most this many
// seconds of nodes.
inline constexpr float kMaxSparkTrailLife = 10.0f;

class EtincelleGenerator : public FXGenerator {
 public:
  static constexpr const char* kManagerName = "EtincelleGenManager";
  explicit EtincelleGenerator(std::string generatorName) : FXGenerator(std::move(generatorName)) {}
  FXGenerator* GetObject() override { return this; }
  const char* GetClassName() const override { return "EtincelleGenerator"; }
  // A burst from the spawn's position around its bounce direction.
  void Generate(FXSpawnInfo* info) override;

  std::string texture;
  uint32_t blend = kBlendAdd;
  float dirVariance = 0.2f;
  EffectRange size{1.0f, 1.0f}, life{0.2f, 0.3f}, speed{800.0f, 1000.0f}, trailLife{0.1f, 0.2f};
  EffectRange fadeFraction{0.3f, 0.2f}, trailFadeFraction{0.1f, 0.2f};
  int countMin = 0, countRange = 5;
  int collide = 1;       // "ColBackground"
  int linkToParent = 0;  // the sparks follow the spawn's frame until it lets go
  class EtincelleGenManager* manager = nullptr;
};

class EtincelleGenManager : public KindGenManager<EtincelleGenerator> {
 public:
  // Reads the file and the shared settings into SparkSettingsValues.
  EtincelleGenManager();
  std::string mapDir;

 protected:
  FXGenerator* CreateGenerator(const std::string& generatorName) override;
};

struct SparkTrailNode {
  float life = 0.0f, stay = 0.0f, fade = 0.0f, fadeTotal = 0.0f;
  Vec3 points[4];  // two segments crossing at the spark's position
  SparkTrailNode* next = nullptr;
  // 1 while the stay lasts, then the fraction of the fade left, then 0.
  float Fade() const;
};

// The trail nodes' shared free list; it is given back to the heap when the
// last spark list goes.
SparkTrailNode* TakeSparkTrailNode();
void GiveSparkTrailNode(SparkTrailNode* node);
int SparkTrailNodesFree();

// The longest a spark follows its frame: a projectile's whole life, the
// longest a frame that lets its sparks go (a released projectile's) keeps
// them. A spark linked to a frame that nothing releases (a wall, a body
// that stays) lets go then, as if released.
inline constexpr float kLongestSparkLink = 10.0f;

struct Spark {
  Frame* frame = nullptr;  // while attached, position and velocity are in its space
  // The model the frame belongs to, while attached: the spark lets go of
  // the frame when the model goes.
  CompiledMesh* model = nullptr;
  float linkedTime = 0.0f;  // seconds attached so far
  int detached = 0;         // released from its frame: stays where it is and fades
  Vec3 velocity{0.0f, 0.0f, 0.0f}, position{0.0f, 0.0f, 0.0f};
  float size = 0.0f, trailLife = 0.0f, trailFadeFraction = 0.0f;
  float life = 0.0f, stay = 0.0f, fade = 0.0f, fadeTotal = 0.0f;
  SparkTrailNode* trail = nullptr;  // newest first
  int trailCount = 0;
  Material* material = nullptr;  // one cache reference held
  float collisionTimer = 0.0f, trailTimer = 0.0f;
  int collide = 1;
  Vec3 boxMin{0.0f, 0.0f, 0.0f}, boxMax{0.0f, 0.0f, 0.0f};
  Spark* next = nullptr;

  // Attached to `node` from now on: it follows the frame and does not age.
  void LinkToFrame(Frame* node);
  // Off its frame where it is now, fading over `fadeSeconds`.
  void Detach(float fadeSeconds);
  // The world position and direction of motion.
  void WorldMotion(Vec3* worldPosition, Vec3* direction) const;
  // A trail node at `p` across the motion `v` (not linked).
  void MakeTrailNode(SparkTrailNode* node, const Vec3& p, const Vec3& v) const;
  void ReleaseTrail();
  float Fade() const;
};

class EtincelleFXList;

// The sparks of one pass code.
struct SparkGroup {
  std::string firstCode, secondCode = "  ";
  int32_t lastFrame = -1;
  int hidden = 1;
  Spark* sparks = nullptr;
  int32_t count = 0;
  EtincelleFXList* list = nullptr;
  SparkGroup* next = nullptr;

  void Update(float dt);
  void Draw();
  void PurgeDead();
};

class EtincelleFXList : public QuietFXList {
 public:
  static constexpr const char* kName = "Etincelle FX";
  EtincelleFXList();
  ~EtincelleFXList() override;
  const char* GetName() const override { return kName; }
  // The sparks attached to `node` (to a frame of `model`) are released
  // where they are and fade over `fadeSeconds`.
  void DetachNode(Frame* node, float fadeSeconds) override;
  void DetachModel(CompiledMesh* model, float fadeSeconds) override;
  void Update(int32_t frameNumber, float dt) override;
  void Draw(int32_t frameNumber, float dt, const char* pass) override;
  void PurgeDead(int32_t frameNumber, float dt) override;

  Spark* AddSpark(const char* passCode, float life, Material* material, const Vec3& position, const Vec3& direction,
                  float speed, float size, float trailLife, int collide, float fadeFraction,
                  float trailFadeFraction);
  // Back on the free chain (trail nodes released, material kept).
  void Recycle(Spark* spark);

  int32_t liveCount = 0;
  Spark* freeSparks = nullptr;
  int32_t groupCount = 0;
  SparkGroup* groups = nullptr;
};
