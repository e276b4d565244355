// Exploding meshes, from "DATAS/GENs/SFX/ExplodeMesh.GEN": a level object
// shot apart (its faces that face the shot cut into triangles, finer near
// the centre, as frozen flying pieces that a release front spreading from
// the centre sets loose; the object leaves drawing and collision), and the
// shot-off parts of a character's body as one spinning piece.
#pragma once

#include "fx/effect_definition_file.h"
#include "fx/fx_framework.h"
#include "math/vec.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class ExplodeMeshGenManager;
class ExplodeMeshGenerator;
class FxPolygon;
class PolyPhyFXList;
class PolyPhyPiece;
struct Material;

// The subdivision depth a definition may ask for: each level doubles the
// triangles of a face (and the refinement near the centre adds four more).
inline constexpr int kMaxTessellationDepth = 6;
// Where a split cuts the longest edge: 0.3 + 0.4 x r.
inline constexpr float kSplitBase = 0.3f, kSplitSpread = 0.4f;

class ExplodeMeshEmitter : public FXEmitter {
 public:
  static constexpr const char* kEmitterName = "From ExplodeMeshGenerator";
  FXEmitter* GetObject() override { return this; }
  const char* GetName() const override { return kEmitterName; }
  // Moves the front out and releases the pieces it reaches; ends the step
  // after the last one went.
  void Update(int32_t frameNumber, float dt, const char* pass) override;
  void Init(ExplodeMeshGenerator* owner);

  struct Waiting {
    PolyPhyPiece* piece;
    bool released;
  };
  std::vector<Waiting> waiting;
  float frontSpeed = 0.0f, frontRadius = 0.0f;
  ExplodeMeshGenerator* generator = nullptr;
};

class ExplodeMeshGenerator : public FXGenerator {
 public:
  static constexpr const char* kManagerName = "ExplodeMeshGenManager";
  explicit ExplodeMeshGenerator(std::string generatorName) : FXGenerator(std::move(generatorName)) {}
  FXGenerator* GetObject() override { return this; }
  const char* GetClassName() const override { return "ExplodeMeshGenerator"; }
  // Blows the spawn's object (ownerModel placed by frameNode, level object
  // objectNumber) apart at its position along its shot.
  void Generate(FXSpawnInfo* info) override;
  // The faces of the listed body parts (hit flags) of the spawn's skinned
  // mesh (ownerModel, posed by the skeleton in auxPointer) as one piece
  // thrown along the shot from the hit point (position).
  void ExplodeMesh(FXSpawnInfo* info, const uint16_t* parts, int count);

  // 1 inside RadForceIn, 0 beyond RadForceOut, linear between.
  float BlastFactor(float d) const;
  void SetAddMap(FxPolygon* polygon) const;
  void Tessellate(FxPolygon* polygon, int depth, const char* code, const char* secondCode, bool refined);
  // The number of triangles the last Generate made.
  int piecesMade = 0;

  std::string matName;
  uint32_t blend = kBlendAdd;
  Vec3 gravity{0.0f, 1000.0f, 0.0f};
  float uScale = 1.0f, vScale = 1.0f;
  EffectRange stay, disappear, speed, rotationSpeed, mass, aeroResistance;
  float friction = 0.0f, rotationFriction = 0.0f;
  int maxTessellation = 1;
  float radForceIn = 0.0f, radForceOut = 0.0f;
  float speedDefla = 1.0f;
  int addMap = 0;
  ExplodeMeshGenManager* manager = nullptr;

  // Per use.
  Vec3 shotDirection{0.0f, 0.0f, 1.0f};
  Vec3 centre{0.0f, 0.0f, 0.0f};
  ExplodeMeshEmitter* emitter = nullptr;
  Material* addedMap = nullptr;
  PolyPhyFXList* list = nullptr;

 private:
  void MakePiece(FxPolygon* polygon, float d, const char* code, const char* secondCode);
};

class ExplodeMeshGenManager : public KindGenManager<ExplodeMeshGenerator> {
 public:
  ExplodeMeshGenManager();
  ~ExplodeMeshGenManager() override;
  void DeleteItem(FXEmitter* item) override;
  ExplodeMeshEmitter* TakeEmitter();
  std::string mapDir;

 protected:
  FXGenerator* CreateGenerator(const std::string& generatorName) override;

 private:
  ExplodeMeshEmitter* free_ = nullptr;
};

// A depth asked for beyond kMaxTessellationDepth, clamped (noted on the
// debug stream); below 0 taken as 0.
int ClampTessellationDepth(int depth, const std::string& definition);
