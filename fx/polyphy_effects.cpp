// Flying polygon pieces; see polyphy_effects.h.
#include "fx/polyphy_effects.h"

#include "fx/pass_codes.h"
#include "math/frame.h"
#include "render/fx_polygon.h"
#include "render/fx_polygon_draw.h"
#include "render/fx_polygon_pool.h"
#include "render/material_cache.h"
#include "view/projection/view_projection.h"
#include "view/scene_drawing.h"
#include "view/view_services.h"

namespace {

// A piece is drawn while its fade is above this.
constexpr float kVisibleFade = 0.001f;
// The body's radius against the polygon's spread about its centre.
constexpr float kPieceRadiusFactor = 0.1f;

void Recycle(FxPolygon* polygon) {
  if (FxPolygonPoolInstance) {
    FxPolygonPoolInstance->Recycle(polygon, MaterialCacheInstance);
  }
}

}  // namespace

void PolyPhyPiece::Setup(FxPolygon* polygon, float mass, const Vec3& position, const Vec3& gravityIn,
                         const Vec3& velocity, const Quaternion& orientation, const Quaternion& spin,
                         float frictionIn, float rotationFrictionIn, float aeroResistance, int bodyFlags, float stay,
                         float disappear) {
  // The piece may come from the free chain with old values, so its state is set anew. The model
  // starts null, and DetachModel finds the piece only once a model has been set on it.
  stayLeft = stay;
  disappearLeft = disappearTotal = disappear;
  gravity = gravityIn;
  friction = frictionIn;
  rotationFriction = rotationFrictionIn;
  model = nullptr;
  distance = 0.0f;
  polygons = polygon;
  float radius = 0.0f;
  if (polygon) {
    // One polygon is taken here, so any chain behind it is cut; further ones join through
    // AddPolygon.
    polygon->next = nullptr;
    polygon->CommitWorldPositions();
    polygon->Translate(position);
    // A local radius of 50 gives a body radius of 5. Polygons added later do not change it, and a
    // piece set up without a polygon has a radius of 0.
    radius = kPieceRadiusFactor * polygon->LocalRadius();
  }
  DebrisBodySetup(&body, bodyFlags, mass, radius, position.x, position.y, position.z, velocity.x, velocity.y,
                  velocity.z, orientation.x, orientation.y, orientation.z, orientation.w, spin.x, spin.y, spin.z,
                  spin.w, aeroResistance);
}

void PolyPhyPiece::AddPolygon(FxPolygon* polygon) {
  if (!polygon) return;
  polygon->CommitWorldPositions();
  // Uses the body's position, so Setup must have run before a polygon is added.
  polygon->Translate(body.position);
  polygon->next = polygons;
  polygons = polygon;
}

void PolyPhyPiece::Recentre(const Vec3& centre) {
  for (FxPolygon* p = polygons; p; p = p->next) {
    p->CommitWorldPositions();
    p->Translate(centre);
  }
  // The body moves along with its polygons, so that both keep the same centre.
  body.position = centre;
}

void PolyPhyPiece::ReleasePolygons() {
  while (FxPolygon* p = polygons) {
    // The head moves on before the polygon is recycled, so the piece never points at one it has
    // given up.
    polygons = p->next;
    p->next = nullptr;
    Recycle(p);
  }
}

int PolyPhyPiece::PolygonCount() const {
  int n = 0;
  for (const FxPolygon* p = polygons; p; p = p->next) ++n;
  return n;
}

void PolyPhyPiece::Update(float dt) {
  // A frozen piece neither moves nor ages.
  if (Frozen()) return;
  // Both inputs of the body step are set again each time, so nothing carries over from the
  // previous step.
  body.acceleration = gravity;
  body.extraTurn = Quaternion{0.0f, 0.0f, 0.0f, 1.0f};
  const int contact = DebrisBodyStep(&body, dt, friction, rotationFriction);
  // A contact can shorten the remaining stay but never lengthen it. It is applied before the stay
  // is spent, so this step already counts against the shorter time.
  if ((body.flags & kPieceContactEndsStay) && contact == 1 && stayLeft > kPieceStayAfterContact)
    stayLeft = kPieceStayAfterContact;
  if (stayLeft > 0.0f) {
    const float before = stayLeft;
    stayLeft -= dt;
    if (stayLeft < 0.0f) {
      stayLeft = 0.0f;
      // When the stay ends within the step, the fade loses only the time the stay had left: with
      // 0.1 s of stay and a dt of 0.25, disappearLeft drops by 0.1.
      dt = before;
    }
  }
  if (stayLeft > 0.0f) return;
  disappearLeft -= dt;
  if (disappearLeft < 0.0f) disappearLeft = 0.0f;
}

float PolyPhyPiece::Fade() const {
  if (stayLeft > 0.0f) return 1.0f;
  // Guards the division below; otherwise 0.5 s left of 2.0 gives a fade of 0.25.
  if (disappearLeft == 0.0f || disappearTotal <= 0.0f) return 0.0f;
  return disappearLeft / disappearTotal;
}

void PolyPhyPiece::Draw() {
  const float fade = Fade();
  if (!(fade > kVisibleFade)) return;
  ViewProjection* view = CurrentViewProjection;
  if (!view) return;
  Vec3 inView;
  view->WorldToView(&inView, body.position);
  if (view->TestSphere(inView, body.radius) == kOutsideView) return;
  // A temporary frame carries the body's position and orientation, and each polygon of the piece
  // is placed through it, so they move as one rigid body.
  Frame placed;
  FrameSetPosition(&placed, WorldFrame(), body.position);
  FrameSetOrientation(&placed, WorldFrame(), body.orientation);
  for (FxPolygon* p = polygons; p; p = p->next) {
    p->SetColor(Vec4{p->colour.x, p->colour.y, p->colour.z, p->colour.w * fade});
    p->TransformToFrame(&placed);
    DrawPooledFxPolygon(p, false);
  }
}

PolyPhyFXList::~PolyPhyFXList() {
  while (PolyPhyPassGroup* g = groups) {
    groups = g->next;
    while (PolyPhyPiece* piece = g->head) {
      g->head = piece->next;
      piece->ReleasePolygons();
      delete piece;
    }
    delete g;
  }
  // Free pieces hold no polygons, because PurgeDead releases them before the piece joins this
  // chain.
  while (PolyPhyPiece* piece = free_) {
    free_ = piece->next;
    delete piece;
  }
}

PolyPhyPassGroup* PolyPhyFXList::FindPassGroupByCodes(const char* code, const char* secondCode) const {
  for (PolyPhyPassGroup* g = groups; g; g = g->next)
    if (SamePassPair(g->code, g->secondCode, code, secondCode))
      return g;
  return nullptr;
}

PolyPhyPiece* PolyPhyFXList::AddPiece(FxPolygon* polygon, float mass, const Vec3& position, const Vec3& gravity,
                                      const Vec3& velocity, const Quaternion& orientation, const Quaternion& spin,
                                      float friction, float rotationFriction, float aeroResistance, int bodyFlags,
                                      float stay, float disappear, const char* code, const char* secondCode) {
  PolyPhyPiece* piece = free_;
  if (piece) {
    // Popped before Setup, which leaves the piece's own link alone; the link is set when the piece
    // joins its group.
    free_ = piece->next;
  } else {
    piece = new PolyPhyPiece;
  }
  piece->Setup(polygon, mass, position, gravity, velocity, orientation, spin, friction, rotationFriction,
               aeroResistance, bodyFlags, stay, disappear);
  PolyPhyPassGroup* g = FindPassGroupByCodes(code, secondCode);
  // Groups are made on demand and stay when their last piece goes, ready for the next piece with
  // the same pair of codes.
  if (!g) {
    g = new PolyPhyPassGroup;
    CopyPassCode(g->code, code);
    CopyPassCode(g->secondCode, secondCode);
    g->next = groups;
    groups = g;
    ++groupCount;
  }
  piece->next = g->head;
  g->head = piece;
  ++g->count;
  return piece;
}

// The piece must be out of its group with its polygons released, since its link is reused and a
// later Setup overwrites the polygon chain.
void PolyPhyFXList::ReleasePiece(PolyPhyPiece* piece) {
  piece->next = free_;
  free_ = piece;
}

void PolyPhyFXList::Update(int32_t, float dt) {
  for (PolyPhyPassGroup* g = groups; g; g = g->next)
    for (PolyPhyPiece* p = g->head; p; p = p->next) p->Update(dt);
}

void PolyPhyFXList::Draw(int32_t frameNumber, float, const char* pass) {
  ViewProjection* view = CurrentViewProjection;
  if (!view) return;
  UseViewForEffects(*view);
  for (PolyPhyPassGroup* g = groups; g; g = g->next) {
    // The first matching pass marks the group with the frame number, so a group whose two codes
    // both match passes of one frame is drawn in the first of them.
    if (!DrawnInPass(g->code, g->secondCode, pass) || g->lastFrame == frameNumber) continue;
    g->lastFrame = frameNumber;
    for (PolyPhyPiece* p = g->head; p; p = p->next) p->Draw();
  }
}

void PolyPhyFXList::PurgeDead(int32_t, float) {
  for (PolyPhyPassGroup* g = groups; g; g = g->next) {
    PolyPhyPiece** link = &g->head;
    while (PolyPhyPiece* p = *link) {
      // Frozen pieces are kept whatever their times say; the others stay while either time is
      // above zero.
      if (p->Frozen() || p->stayLeft + p->disappearLeft > 0.0f) {
        link = &p->next;
        continue;
      }
      *link = p->next;
      // PieceCount adds up these counts instead of walking the pieces, so each removal must be
      // counted here.
      --g->count;
      p->ReleasePolygons();
      ReleasePiece(p);
    }
  }
}

void PolyPhyFXList::DetachModel(CompiledMesh* model, float fadeSeconds) {
  if (!model) return;
  for (PolyPhyPassGroup* g = groups; g; g = g->next)
    for (PolyPhyPiece* p = g->head; p; p = p->next)
      if (p->model == model) {
        // Ending the stay makes the fade begin at once, with fadeSeconds left to run.
        p->stayLeft = 0.0f;
        p->disappearLeft = fadeSeconds;
      }
  // Purging at once removes unfrozen pieces with no fade time, so with fadeSeconds at 0 they are
  // gone when the call returns. PurgeDead ignores its arguments, so zeros will do.
  PurgeDead(0, 0.0f);
}

int PolyPhyFXList::PieceCount() const {
  int n = 0;
  for (const PolyPhyPassGroup* g = groups; g; g = g->next) n += g->count;
  return n;
}

int PolyPhyFXList::FreeCount() const {
  int n = 0;
  for (const PolyPhyPiece* p = free_; p; p = p->next) ++n;
  return n;
}
