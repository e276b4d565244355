// Flying polygon pieces: the faces of a blown-apart wall panel or body
// part as small rigid bodies that carry their polygons (kept about the
// piece's centre), fly, spin, fall, bounce and fade. Pieces live in the
// "PolyPhy FX" list, pooled and grouped by their pair of pass codes; a
// piece may be made frozen and released later by its maker.
#pragma once

#include "fx/fx_framework.h"
#include "math/collision/debris_body.h"
#include "math/vec.h"

#include <cstdint>

class CompiledMesh;
class FxPolygon;

// DebrisBody flags a piece uses besides kDebrisCollide and kDebrisFrozen:
// the first contact with the world cuts the stay time short.
inline constexpr int kPieceContactEndsStay = kDebrisOwnerBit;
// The stay time left once a piece with that bit touches the world.
inline constexpr float kPieceStayAfterContact = 0.001f;

class PolyPhyPiece {
 public:
  PolyPhyPiece() { DebrisBodyInit(&body); }
  // The polygon becomes the only one, about `position`.
  void Setup(FxPolygon* polygon, float mass, const Vec3& position, const Vec3& gravityIn, const Vec3& velocity,
             const Quaternion& orientation, const Quaternion& spin, float frictionIn, float rotationFrictionIn,
             float aeroResistance, int bodyFlags, float stay, float disappear);
  // One more polygon (its world positions), about the piece's position.
  void AddPolygon(FxPolygon* polygon);
  // The polygons' world positions about a new centre, which the body
  // moves to.
  void Recentre(const Vec3& centre);
  void SetRadius(float radius) { body.radius = radius; }
  void SetSpin(const Quaternion& spin) { body.spin = spin; }
  // Every polygon back to the effect polygon pool.
  void ReleasePolygons();
  void Update(float dt);
  void Draw();
  bool Frozen() const { return (body.flags & kDebrisFrozen) != 0; }
  // Alpha factor of the phases: 1 while staying.
  float Fade() const;
  int PolygonCount() const;

  DebrisBody body{};
  FxPolygon* polygons = nullptr;
  float distance = 0.0f;  // from the explosion centre
  float stayLeft = 0.0f, disappearLeft = 0.0f, disappearTotal = 0.0f;
  Vec3 gravity{0.0f, 0.0f, 0.0f};
  float friction = 0.0f, rotationFriction = 0.0f;
  CompiledMesh* model = nullptr;
  PolyPhyPiece* next = nullptr;
};

struct PolyPhyPassGroup {
  char code[3] = {'X', 'X', 0};
  char secondCode[3] = {' ', ' ', 0};
  int32_t lastFrame = -1;
  PolyPhyPiece* head = nullptr;
  int32_t count = 0;
  PolyPhyPassGroup* next = nullptr;
};

class PolyPhyFXList : public QuietFXList {
 public:
  static constexpr const char* kName = "PolyPhy FX";
  PolyPhyFXList() = default;
  // The groups' pieces (with their polygons) and the free pieces go.
  ~PolyPhyFXList() override;
  const char* GetName() const override { return kName; }
  // Pieces of the model start fading over `fadeSeconds`, then the purge.
  void DetachModel(CompiledMesh* model, float fadeSeconds) override;
  void Update(int32_t frameNumber, float dt) override;
  // A group is drawn at most once per frame, whatever passes share it.
  void Draw(int32_t frameNumber, float dt, const char* pass) override;
  // Pieces with nothing left of their stay and disappear times go (a
  // frozen piece never: its maker still holds it).
  void PurgeDead(int32_t frameNumber, float dt) override;

  PolyPhyPiece* AddPiece(FxPolygon* polygon, float mass, const Vec3& position, const Vec3& gravity,
                         const Vec3& velocity, const Quaternion& orientation, const Quaternion& spin, float friction,
                         float rotationFriction, float aeroResistance, int bodyFlags, float stay, float disappear,
                         const char* code, const char* secondCode);
  // The group of the pair in either order; none when none.
  PolyPhyPassGroup* FindPassGroupByCodes(const char* code, const char* secondCode) const;
  void ReleasePiece(PolyPhyPiece* piece);

  int PieceCount() const;
  int FreeCount() const;
  PolyPhyPassGroup* groups = nullptr;  // newest first
  int32_t groupCount = 0;

 private:
  PolyPhyPiece* free_ = nullptr;
};
