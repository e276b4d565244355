// Exploding meshes; see explode_mesh_effects.h.
#include "fx/explode_mesh_effects.h"

#include "fx/effect_material.h"
#include "fx/fx_list_registry.h"
#include "fx/gen_manager_list.h"
#include "fx/polyphy_effects.h"
#include "math/frame.h"
#include "math/quaternion.h"
#include "platform/random.h"
#include "render/fx_polygon.h"
#include "render/fx_polygon_clip.h"
#include "render/fx_polygon_pool.h"
#include "render/material.h"
#include "render/material_cache.h"
#include "render/render_services.h"
#include "resources/gen_file.h"
#include "resources/level/face_polygons.h"
#include "resources/level/object_queries.h"
#include "resources/scene/compiled_mesh.h"
#include "resources/scene/model_mesh.h"
#include "shell/debug_stream.h"
#include "weapons/shot_math.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace {

// The added map's material flags besides the blend word.
constexpr uint32_t kAddedMapFlags = 0x2008;
// Pieces of a blown object wait frozen, collide, and stop staying at their
// first touch; a shot-off body part only collides.
constexpr int kBlownPieceFlags = kDebrisCollide | kDebrisFrozen | kPieceContactEndsStay;
constexpr int kBodyPartPieceFlags = kDebrisCollide;
// Body-part faces are cut with their materials drawn translucent.
constexpr int32_t kBodyPartCutFlags = 0x8000;
// The body-part piece's radius against its polygons' reach.
constexpr float kBodyPartRadiusFactor = 0.5f;

// No rotation, with w last. Pieces start in this orientation, and a body part also has it as its
// spin until the real one is set.
const Quaternion kIdentity{0.0f, 0.0f, 0.0f, 1.0f};

void Recycle(FxPolygon* polygon) {
  if (FxPolygonPoolInstance) FxPolygonPoolInstance->Recycle(polygon, MaterialCacheInstance);
}

// Each component runs from -1 to 1 (a draw of 0.75 gives 0.5). The vector is not normalised, so
// its length varies. Separate statements fix the order of the three draws.
Vec3 RandomAxis() {
  const float x = 2.0f * EffectRandom() - 1.0f;
  const float y = 2.0f * EffectRandom() - 1.0f;
  const float z = 2.0f * EffectRandom() - 1.0f;
  return Vec3{x, y, z};
}

}  // namespace

// Each level can double the number of pieces, so a depth of 3 gives up to 8 from one polygon; the
// cap bounds that growth. Negative depths become 0, which means no splitting at first.
int ClampTessellationDepth(int depth, const std::string& definition) {
  if (depth > kMaxTessellationDepth) {
    DebugStream << "ExplodeMesh.GEN " << definition << ": MaxTesslation " << depth << " clamped to "
                << kMaxTessellationDepth << '\n';
    return kMaxTessellationDepth;
  }
  return std::max(depth, 0);
}

ExplodeMeshGenManager::ExplodeMeshGenManager() {
  ReadEffectDefinitions(
      *this, EffectFileLayout{"ExplodeMesh.GEN", "EXMESH", SectionWalk::kConsecutive, false}, &mapDir,
      [](FXGenerator& g, GenFile& file) {
        auto& e = static_cast<ExplodeMeshGenerator&>(g);
        e.matName = file.GetString("MatName", "");
        e.gravity = ReadEffectVector(file, "Gravity", "X_:0.0_Y_:1000.0_Z_:0.0");
        e.uScale = file.GetFloat("UScale", 1.0f);
        e.vScale = file.GetFloat("VScale", 1.0f);
        e.friction = file.GetFloat("Friction", 0.0f);
        e.rotationFriction = file.GetFloat("RotFriction", 0.0f);
        e.maxTessellation = ClampTessellationDepth(file.GetInt("MaxTesslation", 1), e.name);
        e.addMap = file.GetInt("AddMap", 0);
        e.stay = ReadEffectRange(file, "Treste", 0.0f, 0.0f);
        e.disappear = ReadEffectRange(file, "Tdisappear", 0.0f, 0.0f);
        e.speed = ReadEffectRange(file, "Speed", 0.0f, 0.0f);
        e.rotationSpeed = ReadEffectRange(file, "RotSpeed", 0.0f, 0.0f);
        e.mass = ReadEffectRange(file, "Mass", 0.0f, 0.0f);
        e.aeroResistance = ReadEffectRange(file, "Aeroresist", 0.0f, 0.0f);
        e.radForceOut = file.GetFloat("RadForceOut", 0.0f);
        e.radForceIn = file.GetFloat("RadForceIn", 0.0f);
        // Keeps the outer radius from lying inside the inner one, so that BlastFactor falls with
        // distance: an inner radius of 300 with an outer one of 100 makes the outer one 300.01.
        if (e.radForceIn > e.radForceOut) e.radForceOut = e.radForceIn + 0.01f;
        e.speedDefla = file.GetFloat("SpeedDefla", 1.0f);
        e.blend = ReadBlendWord(file);
      });
}

// Frees the spare emitters only; one still running is not on this list.
ExplodeMeshGenManager::~ExplodeMeshGenManager() {
  while (ExplodeMeshEmitter* e = free_) {
    free_ = static_cast<ExplodeMeshEmitter*>(e->next);
    delete e;
  }
}

FXGenerator* ExplodeMeshGenManager::CreateGenerator(const std::string& generatorName) {
  auto* generator = new ExplodeMeshGenerator(generatorName);
  // The back pointer gives Generate the manager's spare emitters and its texture directory.
  generator->manager = this;
  return generator;
}

// Emitters of this kind go back to the spare list instead of being freed; anything else takes the
// base class's way.
void ExplodeMeshGenManager::DeleteItem(FXEmitter* item) {
  auto* emitter = dynamic_cast<ExplodeMeshEmitter*>(item);
  if (!emitter) {
    FXGenManager::DeleteItem(item);
    return;
  }
  emitter->waiting.clear();  // keeps its room for the next burst
  emitter->next = free_;
  free_ = emitter;
}

// Reuses the emitter given back last, or makes one when none is spare. A reused one still has its
// old front speed and radius, so Init must follow.
ExplodeMeshEmitter* ExplodeMeshGenManager::TakeEmitter() {
  ExplodeMeshEmitter* e = free_;
  if (e) {
    free_ = static_cast<ExplodeMeshEmitter*>(e->next);
  } else {
    e = new ExplodeMeshEmitter;
  }
  e->owner = this;
  e->next = nullptr;
  return e;
}

void ExplodeMeshEmitter::Init(ExplodeMeshGenerator* owner) {
  generator = owner;
  passCode[0] = passCode[1] = 'X';
  passCode[2] = 0;
  flags = kEmitterInfiniteLife;
  life = 0.0f;
  lastFrame = -1;
  waiting.clear();
  frontSpeed = owner ? owner->speedDefla : 0.0f;
  // The front starts at the inner radius, so pieces within it are let go on the first update that
  // runs.
  frontRadius = owner ? owner->radForceIn : 0.0f;
}

// Grows a spherical front and unfreezes each piece it has reached. With a radius of 100, a speed
// of 400 and a step of 0.05 the front moves to 120, which releases a piece at 115 but not one at
// 130.
void ExplodeMeshEmitter::Update(int32_t frameNumber, float dt, const char* pass) {
  if (!BeginUpdate(frameNumber, pass)) return;
  frontRadius += dt * frontSpeed;
  bool anyWaiting = false;
  for (Waiting& w : waiting) {
    // Skipped before the piece is read: once released, its pointer is not followed again. A piece
    // still waiting must exist.
    if (w.released) continue;
    anyWaiting = true;
    if (w.piece->distance <= frontRadius) {
      w.piece->body.flags &= ~kDebrisFrozen;
      w.released = true;
    }
  }
  // The update that releases the last piece still counts it as waiting, so the emitter ends on the
  // next one. A burst that made no pieces ends on its first.
  if (!anyWaiting) SetLife(0.0f);
}

// Full strength inside the inner radius, none beyond the outer one, linear between: with radii 100
// and 300 a distance of 150 gives 0.75. Equal radii would divide by zero, so that case returns 1.
float ExplodeMeshGenerator::BlastFactor(float d) const {
  if (d < radForceIn) return 1.0f;
  if (d > radForceOut) return 0.0f;
  const float span = radForceOut - radForceIn;
  return span > 0.0f ? 1.0f - (d - radForceIn) / span : 1.0f;
}

void ExplodeMeshGenerator::SetAddMap(FxPolygon* polygon) const {
  polygon->SetMaterial2(addedMap, MaterialCacheInstance);
  // The added map reuses the base coordinates, scaled: a scale of 2 fits it twice where the base
  // texture fits once.
  for (FxVertex* v : polygon->vertices)
    if (v) v->uv1 = Vec2{v->uv0.x * uScale, v->uv0.y * vScale};
}

// Splits a polygon in two down to `depth`, then once more by blast strength, and makes a piece of
// each remaining part. It takes the polygon over: it is either recycled after a split or handed to
// MakePiece, so a caller must not touch it afterwards.
void ExplodeMeshGenerator::Tessellate(FxPolygon* polygon, int depth, const char* code, const char* secondCode,
                                      bool refined) {
  float d = 0.0f;
  // Three times in four the distance is that of one random corner, otherwise the average over the
  // first three, so neighbouring parts break loose at uneven moments. The draw happens on every
  // call, even when the polygon is then split.
  const int pick = platform::Rand() % 4;
  const int n = std::min<int>(3, int(polygon->vertices.size()));
  if (pick < 3 && pick < n && polygon->vertices[size_t(pick)]) {
    d = shot::Distance(polygon->vertices[size_t(pick)]->worldPosition, centre);
  } else if (n > 0) {
    for (int k = 0; k < n; ++k)
      if (polygon->vertices[size_t(k)]) d += shot::Distance(polygon->vertices[size_t(k)]->worldPosition, centre);
    d /= float(n);
  }
  if (depth >= 1) {
    FxPolygon* first = nullptr;
    FxPolygon* second = nullptr;
    SplitFxTriangle(polygon, kSplitBase + kSplitSpread * EffectRandom(), &first, &second);
    // When the split yields no two halves, the whole polygon becomes a piece.
    if (first && second) {
      Recycle(polygon);
      Tessellate(first, depth - 1, code, secondCode, refined);
      Tessellate(second, depth - 1, code, secondCode, refined);
      return;
    }
  } else if (!refined) {
    const float h = BlastFactor(d);
    // A strength of 1 gives 4 more levels, up to 16 parts; 0.75 gives 2.25, cut to 2, up to 4
    // parts; below 0.5 there are none. Passing `refined` as true keeps this from happening again
    // further down.
    const int more = int(h * h * 4.0f);
    if (more > 0) {
      Tessellate(polygon, more, code, secondCode, true);
      return;
    }
  }
  MakePiece(polygon, d, code, secondCode);
}

void ExplodeMeshGenerator::MakePiece(FxPolygon* polygon, float d, const char* code, const char* secondCode) {
  if (!list) {
    Recycle(polygon);
    return;
  }
  // Strength scales both velocity and spin, so a piece beyond the outer radius gets neither from
  // the blast. The draws below come in a fixed order; moving one changes which random number each
  // property receives.
  const float f = BlastFactor(d);
  const float disappearTime = disappear.Draw();
  const float stayTime = stay.Draw();
  const float aero = aeroResistance.Draw();
  const float turn = rotationSpeed.Draw();
  const Vec3 axis = RandomAxis();
  const float s = speed.Draw();
  const float m = mass.Draw();
  const Vec3 velocity{f * s * shotDirection.x, f * s * shotDirection.y, f * s * shotDirection.z};
  const Quaternion spin = QuatFromAxisAngle(axis, turn * f);
  const Vec3 position = polygon->Center();
  PolyPhyPiece* piece = list->AddPiece(polygon, m, position, gravity, velocity, kIdentity, spin, friction,
                                       rotationFriction, aero, kBlownPieceFlags, stayTime, disappearTime, code,
                                       secondCode);
  // Must be set before the emitter updates, since the front is compared with it.
  piece->distance = d;
  ++piecesMade;
  if (emitter) {
    emitter->frontSpeed = speedDefla;
    emitter->frontRadius = radForceIn;
    emitter->waiting.push_back(ExplodeMeshEmitter::Waiting{piece, false});
  }
}

// Blows up the faces of a whole mesh that look towards the shot. The list, centre, direction,
// emitter and added map are members that Tessellate and MakePiece read, so a generator handles one
// burst at a time.
void ExplodeMeshGenerator::Generate(FXSpawnInfo* info) {
  piecesMade = 0;
  if (!info || !EffectListsReady("ExplodeMeshGenerator::Generate")) return;
  list = dynamic_cast<PolyPhyFXList*>(FXListRegistryInstance->FindList(PolyPhyFXList::kName));
  CompiledMesh* mesh = info->ownerModel;
  if (!list || !mesh) return;
  shotDirection = shot::Unit(info->shotDirection);
  centre = info->position;
  emitter = nullptr;
  if (manager && GenManagerList) {
    emitter = manager->TakeEmitter();
    emitter->Init(this);
    // The emitter is registered while still empty. It must be filled within this call, because an
    // update that finds nothing waiting ends it.
    GenManagerList->AddEmitter(emitter);
  }
  addedMap = nullptr;
  if (addMap) {
    addedMap = GetEffectMaterial(manager ? manager->mapDir : kNoMapDir, matName, blend, kAddedMapFlags);
  }
  Frame* frame = info->frameNode ? info->frameNode : WorldFrame();
  const size_t faces = std::min<size_t>(mesh->faceCount, mesh->facePlanes.size());
  for (size_t f = 0; f < faces; ++f) {
    Vec3 normal;
    FrameRotateToWorld(&normal, frame, mesh->facePlanes[f].normal);
    // Faces turned away from the shot, or edge-on to it, stay in place.
    if (Vec3Dot(normal, shotDirection) >= 0.0f) continue;
    FxPolygon* polygon = CutFaceToTexturedPolygon(*mesh, frame, int(f), kCutUseMaterialFlags);
    if (!polygon) continue;
    // Comes before Tessellate, which may recycle this polygon.
    SetAddMap(polygon);
    Tessellate(polygon, maxTessellation, info->passCode.c_str(), info->secondCode.c_str(), false);
  }
  if (info->objectNumber >= 0) ClearLevelObjectFlags(info->objectNumber);
  emitter = nullptr;  // the emitter carries on alone
}

// Throws off the chosen body parts as a single piece. Unlike Generate it uses no blast strength,
// splitting, added map or emitter, so the piece flies at once with the full drawn speed.
void ExplodeMeshGenerator::ExplodeMesh(FXSpawnInfo* info, const uint16_t* parts, int count) {
  if (!info || !parts || count <= 0 || !EffectListsReady("ExplodeMeshGenerator::ExplodeMesh")) return;
  list = dynamic_cast<PolyPhyFXList*>(FXListRegistryInstance->FindList(PolyPhyFXList::kName));
  CompiledMesh* mesh = info->ownerModel;
  MeshObject* skeleton = info->auxPointer;
  if (!list || !mesh || !skeleton || !Vec3ArrayPool || mesh->vertexCount == 0) return;
  shotDirection = shot::Unit(info->shotDirection);
  // The buffer is borrowed from the pool and given back at the end, so a return added between the
  // two would have to give it back as well.
  Vec3* vertices = Vec3ArrayPool->Get(mesh->vertexCount);
  ComputeMeshVerticesWorld(*skeleton, *mesh, vertices);
  const std::span<const Vec3> positions(vertices, mesh->vertexCount);
  const auto& model = static_cast<const ModelMesh&>(*mesh);
  PolyPhyPiece* piece = nullptr;
  const size_t faces = std::min<size_t>(mesh->faceCount, mesh->faceWalls.size());
  for (size_t f = 0; f < faces; ++f) {
    // Keeps only the faces whose wall number is among the requested parts.
    if (std::find(parts, parts + count, uint16_t(mesh->faceWalls[f])) == parts + count) continue;
    FxPolygon* polygon = CutFaceToTexturedPolygonFromVertices(model, positions, int(f), kBodyPartCutFlags);
    if (!polygon) continue;
    // The first face that can be cut creates the piece and draws its random values; later faces
    // join it.
    if (piece) {
      piece->AddPolygon(polygon);
      continue;
    }
    const float disappearTime = disappear.Draw();
    const float stayTime = stay.Draw();
    const float aero = aeroResistance.Draw();
    const float s = speed.Draw();
    const float m = mass.Draw();
    piece = list->AddPiece(polygon, m, Vec3{0.0f, 0.0f, 0.0f}, gravity,
                           Vec3{s * shotDirection.x, s * shotDirection.y, s * shotDirection.z}, kIdentity, kIdentity,
                           friction, rotationFriction, aero, kBodyPartPieceFlags, stayTime, disappearTime,
                           info->passCode.c_str(), "  ");
  }
  if (piece) {
    // The piece was created at the origin because its middle is known only now. Each polygon
    // centre counts equally, whatever the polygon's size. The piece holds at least the polygon it
    // was made with, so n is not zero.
    Vec3 middle{0.0f, 0.0f, 0.0f};
    int n = 0;
    for (FxPolygon* p = piece->polygons; p; p = p->next, ++n) {
      const Vec3 c = p->Center();
      middle = Vec3{middle.x + c.x, middle.y + c.y, middle.z + c.z};
    }
    middle = Vec3{middle.x / float(n), middle.y / float(n), middle.z / float(n)};
    float reach = 0.0f;
    for (FxPolygon* p = piece->polygons; p; p = p->next) reach = std::max(reach, p->RadiusAbout(middle));
    // A reach of 40 gives a radius of 20.
    piece->SetRadius(kBodyPartRadiusFactor * reach);
    piece->Recentre(middle);
    piece->model = mesh;
    const Vec3 towardHit = shot::Unit(Vec3{info->position.x - middle.x, info->position.y - middle.y,
                                     info->position.z - middle.z});
    Vec3 axis;
    // The spin axis is perpendicular to both the shot and the line from the middle to the hit, so
    // an off-centre hit turns the part. A hit in line with the middle gives a zero axis. Taking
    // the absolute angle below keeps a negative draw from reversing the turn.
    Vec3Cross(&axis, shotDirection, towardHit);
    piece->SetSpin(QuatFromAxisAngle(axis, std::fabs(rotationSpeed.Draw())));
  }
  Vec3ArrayPool->GiveBack(vertices);
}
