// Lightning bolts; see eclair_effects.h.
#include "fx/eclair_effects.h"

#include "fx/effect_material.h"
#include "fx/fx_replay_list.h"
#include "fx/fx_list_registry.h"
#include "fx/pass_codes.h"
#include "math/frame.h"
#include "math/quaternion.h"
#include "render/textured_quad.h"
#include "resources/gen_file.h"
#include "view/projection/view_projection.h"
#include "view/scene_drawing.h"
#include "view/view_services.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Key k sits at t = k / 7, so keys 0 and 7 lie on A and C. No key falls on t = 0.5, so the curve
// bends near B without being pinned to it.
constexpr int kCurveKeys = 8;
// A whole number, so taking it off the v offset skips complete repeats of a tiled texture and the
// scrolling shows no jump.
constexpr float kTilingWrap = 200.0f;
// A re-forming period of 0 or less is taken as one frame at 30 per second.
constexpr float kShortestPeriod = 1.0f / 30.0f;
constexpr float kTwoPi = 6.28318530717958f;
constexpr int kReferencesPerKind = 4;
constexpr const char* kEclairFile = "Eclairs.GEN";
// Up is -Y here. It serves as the reference direction for the look-at rotations that give a bolt
// its sideways axes.
const Vec3 kUp{0.0f, -1.0f, 0.0f};

Vec3 Add3(const Vec3& a, const Vec3& b) { return Vec3{a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 Sub3(const Vec3& a, const Vec3& b) { return Vec3{a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 Scale3(const Vec3& a, float k) { return Vec3{a.x * k, a.y * k, a.z * k}; }

// The jitter scale of a joint at t: 0 at both ends, 1 in the middle.
float JointWeight(float t) { return t < 0.5f ? 2.0f * t : 1.0f - 2.0f * (t - 0.5f); }

// Uniform in -m..m for a random number in 0..1: 0 gives -m, 0.5 gives 0 and 1 gives +m.
float Jitter(float m) { return -m + EffectRandom() * 2.0f * m; }

}  // namespace

// The points must still be in world space when this is called, because the conversion starts from
// the world frame. A null frame leaves them untouched and the bolt stays in the world.
void EclairInstance::AttachToFrame(Frame* newFrame) {
  frame = newFrame;
  if (!newFrame) return;
  for (Vec3* p : {&a, &b, &c}) {
    Vec3 local;
    TransformPointBetweenFrames(&local, newFrame, WorldFrame(), *p);
    *p = local;
  }
  // The box is in the frame's space now: rebuilt at the next draw.
  built = false;
}

// Without a frame the bolt's space is the world itself, so the point comes back unchanged.
Vec3 EclairInstance::ToWorld(const Vec3& p) const {
  if (!frame) return p;
  Vec3 world;
  FrameLocalToWorldPoint(&world, frame, p);
  return world;
}

// Works in the bolt's own space. The keys are created once per use of the bolt, and later calls
// only write new values into them, so their times stay at k / 7. AddBolt and Release clear the
// curve, which makes the next build create them again.
void EclairInstance::BuildShape() {
  if (curve.keyCount == 0) {
    const float zero[3] = {0.0f, 0.0f, 0.0f};
    for (int k = 0; k < kCurveKeys; ++k) KeyCurveAddKey(&curve, zero, float(k) / float(kCurveKeys - 1));
  }
  // The edit cursor picks the key that receives values, so it has to start at the first key and
  // move on once after each write.
  curve.editCursor = curve.firstKey;
  // Inverted bounds, so that the first key replaces both corners whatever its position.
  boxMin = Vec3{1e30f, 1e30f, 1e30f};
  boxMax = Vec3{-1e30f, -1e30f, -1e30f};
  for (int k = 0; k < kCurveKeys && curve.editCursor; ++k) {
    const float t = float(k) / float(kCurveKeys - 1);
    Vec3 base;
    float w;
    // The base point runs from A to B over the first half and from B to C over the second. The
    // weight w rises from 0 to 1 and falls back, so the ends never move. Key 3 has t = 3/7, which
    // puts it 6/7 of the way to B with a displacement of at most 6/7 of shapePower per axis.
    if (t < 0.5f) {
      base = Add3(a, Scale3(Sub3(b, a), 2.0f * t));
      w = 2.0f * t;
    } else {
      base = Add3(b, Scale3(Sub3(c, b), 2.0f * (t - 0.5f)));
      w = 2.0f - 2.0f * t;
    }
    const float rx = EffectRandom() * 2.0f - 1.0f;
    const float ry = EffectRandom() * 2.0f - 1.0f;
    const float rz = EffectRandom() * 2.0f - 1.0f;
    const float k3[3] = {base.x + rx * w * shapePower, base.y + ry * w * shapePower, base.z + rz * w * shapePower};
    KeyCurveSetKeyValues(&curve, k3);
    curve.editCursor = curve.editCursor->next;
    boxMin = Vec3{std::min(boxMin.x, k3[0]), std::min(boxMin.y, k3[1]), std::min(boxMin.z, k3[2])};
    boxMax = Vec3{std::max(boxMax.x, k3[0]), std::max(boxMax.y, k3[1]), std::max(boxMax.z, k3[2])};
  }
  curve.editCursor = nullptr;
  // Built after all the key values are in place, since CurvePoint evaluates the finished curve.
  KeyCurveBuild(&curve);
  // The box was gathered from the keys alone. The margin leaves room for the ribbon's half width,
  // the per-frame shake and the curve's swing between keys, none of which the keys show. Too small
  // a box would make the view test drop bolts that are still partly on screen.
  const float grow = size + shakePower + shapePower;
  boxMin = Sub3(boxMin, Vec3{grow, grow, grow});
  boxMax = Add3(boxMax, Vec3{grow, grow, grow});
  built = true;
}

// Rewinds before it advances, so t is an absolute position and calls may come in any order. This
// moves the curve's playback state, which is why the method is not const.
Vec3 EclairInstance::CurvePoint(float t) {
  KeyCurveRewind(&curve);
  KeyCurveAdvance(&curve, t);
  float v[3];
  KeyCurveEvaluate(&curve, v);
  return Vec3{v[0], v[1], v[2]};
}

// Needs a built curve, so Update calls it after BuildShape and the bursts land on the new shape.
void EclairInstance::FireReferences() {
  if (references.empty() || !built) return;
  const Vec3 p0 = ToWorld(CurvePoint(0.0f)), p1 = ToWorld(CurvePoint(0.1f));
  const Vec3 p8 = ToWorld(CurvePoint(0.8f)), p9 = ToWorld(CurvePoint(0.9f));
  FXSpawnInfo spawn;
  // The spawn belongs to no model or object. Its positions are already in world space, so the
  // world frame goes with them.
  spawn.ownerModel = nullptr;
  spawn.objectNumber = -1;
  spawn.frameNode = WorldFrame();
  spawn.passCode = "XX";
  spawn.secondCode = "  ";
  // One burst starts at t = 0 and points towards 0.1; the other starts at 0.9 and points back
  // towards 0.8, so both aim into the bolt. The directions are plain differences and are not
  // normalised.
  const struct {
    Vec3 at, towards;
  } ends[2] = {{p0, Sub3(p1, p0)}, {p9, Sub3(p8, p9)}};
  for (const auto& end : ends) {
    spawn.position = end.at;
    spawn.shotDirection = spawn.normal = spawn.bounceDirection = end.towards;
    // One power between 0.5 and 1 is drawn per end and shared by all the references fired there.
    spawn.power = (1.0f + EffectRandom()) / 2.0f;
    for (FXGenerator* g : references) g->Generate(&spawn);
  }
}

void EclairInstance::Update(float dt) {
  tilingOffset += dt * tilingSpeed;
  // Takes off one wrap per step, so 200.5 becomes 0.5.
  if (tilingOffset > kTilingWrap) tilingOffset -= kTilingWrap;
  countdown -= dt;
  // Written as a negation so that a NaN countdown also lands here.
  if (!(countdown > 0.0f)) {
    // Adding to the old countdown keeps the overshoot: with a period of 1, a countdown of -0.01
    // restarts between 0.89 and 1.09. If the step was longer than that, the next line starts a
    // fresh period, so a long frame re-forms the bolt once and not several times.
    countdown += (0.9f + 0.2f * EffectRandom()) * period;
    if (!(countdown > 0.0f)) countdown = (0.9f + 0.2f * EffectRandom()) * period;
    BuildShape();
    FireReferences();
  }
  // Infinite bolts still scroll, re-form and fire above; only their ageing is skipped.
  if (flags & kEclairInfinite) return;
  float d = dt;
  if (fadeInLeft > 0.0f) {
    const float before = fadeInLeft;
    fadeInLeft -= d;
    if (fadeInLeft < 0.0f) {
      fadeInLeft = 0.0f;
      d = before;
    }
  }
  if (holdLeft > 0.0f && !(fadeInLeft > 0.0f)) {
    const float before = holdLeft;
    holdLeft -= d;
    if (holdLeft < 0.0f) {
      holdLeft = 0.0f;
      d = before;
    }
  }
  // The fade-out has no floor: a bolt ends when the sum goes below 0.
  if (!(holdLeft > 0.0f)) fadeOutLeft -= d;
}

// The phases are tested in order, so the fade-out value counts only once the fade-in and hold are
// used up. With a fade-in of 2 seconds and 0.5 left the result is 0.75. Each total starts equal to
// its time left, so a positive time left means a positive divisor.
float EclairInstance::Fade() const {
  if (flags & kEclairInfinite) return 1.0f;
  if (fadeInLeft > 0.0f) return 1.0f - fadeInLeft / fadeInTotal;
  if (holdLeft > 0.0f) return 1.0f;
  if (fadeOutLeft > 0.0f) return fadeOutLeft / fadeOutTotal;
  return 0.0f;
}

void EclairInstance::Draw() {
  if (!built) BuildShape();
  const float fade = Fade();
  if (!(fade > 0.0f)) return;
  // The bolt is brightest just after re-forming and dims until the next time. The countdown can
  // start above the period, hence the limit of 1. Squaring makes the drop steep: half a period
  // left gives a quarter of the alpha.
  const float f = countdown > 0.0f ? std::min(1.0f, countdown / period) : 0.0f;
  const float alpha = fade * f * f;
  const int n = std::max(1, sections);
  const float step = 1.0f / float(n);
  Vec3 j0 = ToWorld(CurvePoint(0.0f));
  const Vec3 first = ToWorld(CurvePoint(step));
  // The sideways axes come from the first section's direction before any shake and serve all
  // sections. Neighbouring quads therefore share their edge corners and the ribbon has no gaps at
  // the joints.
  const Quaternion q = QuatFromLookAt(Sub3(first, j0), kUp);
  Vec3 y, x;
  QuatRotateVec3(&y, q, Vec3{0.0f, size, 0.0f});
  QuatRotateVec3(&x, q, Vec3{size, 0.0f, 0.0f});
  float v0 = tilingOffset;
  for (int k = 1; k <= n; ++k) {
    const float t = float(k) * step;
    Vec3 j1 = k == 1 ? first : ToWorld(CurvePoint(t));
    // The last joint is not shaken, so the bolt always reaches the curve's end. The weight is
    // squared: with 4 sections the joints at t = 0.25 and 0.75 move by up to a quarter of
    // shakePower, the middle one by all of it.
    if (k < n) {
      const float l = JointWeight(t);
      const float m = l * l * shakePower;
      const float jx = Jitter(m), jy = Jitter(m), jz = Jitter(m);
      j1 = Add3(j1, Vec3{jx, jy, jz});
    }
    const Vec3 d = Sub3(j1, j0);
    // Texture length follows the section's real length after the shake, so the pattern is not
    // stretched: 100 units at a vScale of 0.02 advance v by 2.
    const float v1 = v0 + std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) * vScale;
    // Two quads cross at right angles along each section, so the bolt keeps some width when one of
    // them is seen edge-on. Each is twice `size` wide.
    for (const Vec3& across : {y, x}) {
      TexturedQuad quad;
      const Vec3 corners[4] = {Add3(j0, across), Add3(j1, across), Sub3(j1, across), Sub3(j0, across)};
      const Vec2 uvs[4] = {{1.0f, v0}, {1.0f, v1}, {0.0f, v1}, {0.0f, v0}};
      for (int i = 0; i < 4; ++i) {
        quad.vertices[i].worldPosition = corners[i];
        quad.vertices[i].uv0 = uvs[i];
      }
      quad.colour = Vec4{1.0f, 1.0f, 1.0f, alpha};
      quad.material = material;
      quad.DrawFxPolygon(0.0f);
    }
    // The shaken joint and its v become the next section's start, which keeps both the shape and
    // the texture continuous.
    j0 = j1;
    v0 = v1;
  }
}

// References are resolved to generators while the file is read, so the spark, spray and flash
// managers must already hold their definitions. A name not found then is reported and left out.
EclairsGenManager::EclairsGenManager() {
  const std::string path = std::string(kEffectFileFolder) + kEclairFile;
  ReadEffectDefinitions(*this, EffectFileLayout{kEclairFile, "ECL", SectionWalk::kCounted, false}, &mapDir,
                        [&path](FXGenerator& g, GenFile& file) {
                          auto& e = static_cast<EclairGenerator&>(g);
                          e.texture = file.GetString("Texture", "");
                          e.size = ReadEffectRange(file, "Size", 10.0f, 10.0f);
                          e.shakePower = ReadEffectRange(file, "ShakePower", 0.0f, 0.0f);
                          e.shapePower = ReadEffectRange(file, "ShakePowerCtrlP", 0.0f, 0.0f);
                          e.fadeIn = ReadEffectRange(file, "Tappear", 0.0f, 0.0f);
                          e.hold = ReadEffectRange(file, "Treste", 0.0f, 0.0f);
                          // The default maximum lies below the minimum, which gives a range of
                          // -0.01: draws fall between 0.01 and 0.
                          e.fadeOut = ReadEffectRange(file, "Tdisappear", 0.01f, 0.0f);
                          e.vScale = ReadEffectRange(file, "VScale", 0.01f, 0.01f);
                          e.tilingSpeed = ReadEffectRange(file, "SpeedTiling", 0.0f, 0.0f);
                          e.sections = ReadBoundedInt(file, "NbSection", 4, 1, kMaxBoltSections);
                          e.period = file.GetFloat("SetFGene", 1.0f);
                          e.blend = ReadBlendWord(file);
                          std::vector<EffectReference> found;
                          ReadEffectReferences(file, "Etinc", kReferencesPerKind, false, "EtincelleGenManager", "Etinc",
                                               path, &found);
                          ReadEffectReferences(file, "PartSpray", kReferencesPerKind, false, "ParticuleSprayGenManager",
                                               "PartSpray", path, &found);
                          ReadEffectReferences(file, "Flash", kReferencesPerKind, false, "FlashGenManager", "Flash", path,
                                               &found);
                          // The probability is dropped here; the reads above ask for none, so it
                          // is 1 for each of them.
                          for (const EffectReference& r : found) e.references.push_back(r.generator);
                        });
}

FXGenerator* EclairsGenManager::CreateGenerator(const std::string& generatorName) {
  auto* generator = new EclairGenerator(generatorName);
  // The back pointer lets CreateEclairAt find the file's map directory when it fetches the
  // texture.
  generator->manager = this;
  return generator;
}

EclairInstance* EclairGenerator::CreateEclairAt(const char* pass, const Vec3& pointA, const Vec3& pointB,
                                                const Vec3& pointC, bool infinite) {
  // The cast also gives null when the list found under this name is of another class, and then no
  // bolt is made.
  auto* list = FXListRegistryInstance ? dynamic_cast<EclairFXList*>(FXListRegistryInstance->FindList(EclairFXList::kName))
                                      : nullptr;
  if (!list) return nullptr;
  Material* material = GetEffectMaterial(manager ? manager->mapDir : kNoMapDir, texture, blend, kBeamMaterialFlags);
  // Drawn into locals because C++ leaves the evaluation order of call arguments open; this fixes
  // the order in which the random numbers are used.
  const float in = fadeIn.Draw();
  const float held = hold.Draw();
  const float out = fadeOut.Draw();
  EclairInstance* bolt = list->AddBolt(material, in, held, out, sections, pointA, pointB, pointC, 0, pass);
  if (!bolt) return nullptr;
  // Must follow AddBolt, which resets these fields to defaults. The bolt is not built yet, so its
  // first shape already uses the values set here.
  bolt->size = size.Draw();
  bolt->tilingSpeed = tilingSpeed.Draw();
  bolt->vScale = vScale.Draw();
  bolt->shakePower = shakePower.Draw();
  bolt->shapePower = shapePower.Draw();
  // A period of 0 or less would make the flicker 0 / 0 and re-form the
  // bolt every frame.
  bolt->period = period > 0.0f ? period : kShortestPeriod;
  if (infinite) bolt->flags |= kEclairInfinite;
  bolt->references = references;
  return bolt;
}

EclairInstance* EclairGenerator::CreateEclair(const char* pass, Frame* frameA, Frame* frameB, Frame* frameC,
                                              bool infinite) {
  // A null frame stands for the world origin. The positions are read once, so the bolt does not
  // follow the frames afterwards.
  Vec3 pa{0.0f, 0.0f, 0.0f}, pb = pa, pc = pa;
  if (frameA) GetWorldPosition(&pa, frameA);
  if (frameB) GetWorldPosition(&pb, frameB);
  if (frameC) GetWorldPosition(&pc, frameC);
  return CreateEclairAt(pass, pa, pb, pc, infinite);
}

void EclairGenerator::Generate(FXSpawnInfo* info) {
  if (!info) return;
  const Vec3 pa = info->position;
  // With a unit normal, B lies 10 to 25 units out from the spawn point.
  const Vec3 pb = Add3(pa, Scale3(info->normal, 10.0f + EffectRandom() * 15.0f));
  Quaternion q = QuatFromLookAt(info->normal, kUp);
  const float turn = EffectRandom() * kTwoPi;
  Vec3 across;
  const float out = EffectRandom() * 50.0f;
  // C lies on a circle around the spawn point, at a random angle and a radius of 0 to 50, in the
  // plane across the normal. A turn of 0 and a radius of 25 move it 25 units along the rotated X
  // axis.
  QuatRotateVec3(&across, q, Vec3{out * std::cos(turn), out * std::sin(turn), 0.0f});
  CreateEclairAt(info->passCode.c_str(), pa, pb, Add3(pa, across), false);
}

// Release puts bolts into the pool and does not delete them, so the groups are emptied first and
// the pool is freed last.
EclairFXList::~EclairFXList() {
  while (groups) {
    EclairGroup* group = groups;
    groups = group->next;
    while (EclairInstance* bolt = group->head) {
      group->head = bolt->next;
      Release(bolt);
    }
    delete group;
  }
  while (pool) {
    EclairInstance* next = pool->next;
    delete pool;
    pool = next;
  }
}

EclairInstance* EclairFXList::AddBolt(Material* boltMaterial, float fadeIn, float hold, float fadeOut, int sections,
                                      const Vec3& pointA, const Vec3& pointB, const Vec3& pointC, uint32_t boltFlags,
                                      const char* pass) {
  char code[3];
  CopyPassCode(code, pass);
  EclairGroup* group = groups;
  while (group && !DrawnInPass(group->passCode, group->secondCode, code)) group = group->next;
  if (!group) {
    // A new group carries the pass as its first code only. Groups stay when their last bolt goes
    // and are freed with the list.
    group = new EclairGroup;
    std::memcpy(group->passCode, code, sizeof code);
    group->next = groups;
    groups = group;
  }
  EclairInstance* bolt = pool;
  if (bolt) {
    pool = bolt->next;
  } else {
    bolt = new EclairInstance;
  }
  // A pooled bolt still holds values from its last use, so the fields have to be set again here. A
  // field added to EclairInstance needs its reset in this block too.
  bolt->flags = boltFlags;
  HoldEffectMaterial(bolt->material, boltMaterial);
  bolt->fadeInLeft = bolt->fadeInTotal = fadeIn;
  bolt->holdLeft = hold;
  bolt->fadeOutLeft = bolt->fadeOutTotal = fadeOut;
  // Fewer than one section would step by 1 / 0.
  bolt->sections = std::clamp(sections, 1, kMaxBoltSections);
  bolt->size = 10.0f;
  bolt->shakePower = 5.0f;
  bolt->shapePower = 0.0f;
  bolt->tilingSpeed = bolt->tilingOffset = 0.0f;
  bolt->vScale = 0.02f;
  // The first countdown is 1.5 seconds whatever period the caller sets later. References fire only
  // from Update's re-forming, so none fire when the bolt appears.
  bolt->period = bolt->countdown = 1.5f;
  bolt->frame = nullptr;
  bolt->replayId = -1;
  bolt->a = pointA;
  bolt->b = pointB;
  bolt->c = pointC;
  KeyCurveClear(&bolt->curve);
  bolt->built = false;
  bolt->references.clear();
  bolt->next = group->head;
  group->head = bolt;
  ++group->count;
  return bolt;
}

// The caller must unlink the bolt and adjust the group's count first, because `next` is reused
// here for the pool's chain. The object lives on and may be handed out by AddBolt as a new bolt,
// so pointers to it must be dropped.
void EclairFXList::Release(EclairInstance* bolt) {
  KeyCurveClear(&bolt->curve);
  bolt->built = false;
  HoldEffectMaterial(bolt->material, nullptr);
  bolt->references.clear();
  if (FxReplayListInstance) FxReplayListInstance->RemoveById(bolt->replayId);
  bolt->replayId = -1;
  bolt->next = pool;
  pool = bolt;
}

// Compares pointers only and does not read the bolt until it is found in a group.
bool EclairFXList::RemoveBolt(EclairInstance* bolt) {
  if (!bolt) return false;
  for (EclairGroup* g = groups; g; g = g->next)
    for (EclairInstance** link = &g->head; *link; link = &(*link)->next) {
      if (*link != bolt) continue;
      *link = bolt->next;
      --g->count;
      Release(bolt);
      return true;
    }
  return false;
}

void EclairFXList::DetachNode(Frame* node, float fadeSeconds) {
  if (!node) return;
  for (EclairGroup* g = groups; g; g = g->next) {
    EclairInstance** link = &g->head;
    while (EclairInstance* bolt = *link) {
      if (bolt->frame != node) {
        link = &bolt->next;
        continue;
      }
      // After an unlink the link already points at the following bolt, so it must not be advanced.
      if (!(fadeSeconds > 0.0f)) {
        *link = bolt->next;
        --g->count;
        Release(bolt);
        continue;
      }
      // ToWorld reads the bolt's frame, so the points are converted before the frame is cleared.
      // The old box was in the frame's space, so the shape must be rebuilt.
      for (Vec3* p : {&bolt->a, &bolt->b, &bolt->c}) *p = bolt->ToWorld(*p);
      bolt->frame = nullptr;
      bolt->built = false;
      // The bolt has to age from here on, so it loses its infinite flag and goes straight to the
      // fade-out, starting at full strength.
      bolt->flags &= ~kEclairInfinite;
      bolt->fadeInLeft = bolt->holdLeft = 0.0f;
      bolt->fadeOutLeft = bolt->fadeOutTotal = fadeSeconds;
      link = &bolt->next;
    }
  }
}

// Counts live bolts; those waiting in the pool are not included.
int EclairFXList::BoltCount() const {
  int n = 0;
  for (EclairGroup* g = groups; g; g = g->next) n += g->count;
  return n;
}

// Steps all the bolts, then unlinks the expired ones. The time left must be below 0, so a bolt at
// exactly 0 stays one more step, although Fade already gives 0 for it.
void EclairFXList::StepGroup(EclairGroup& group, float dt) {
  for (EclairInstance* bolt = group.head; bolt; bolt = bolt->next) bolt->Update(dt);
  EclairInstance** link = &group.head;
  while (EclairInstance* bolt = *link) {
    if ((bolt->flags & kEclairInfinite) || !(bolt->TimeLeft() < 0.0f)) {
      link = &bolt->next;
      continue;
    }
    *link = bolt->next;
    --group.count;
    Release(bolt);
  }
}

// Flagged groups are left to Draw, which steps them when their pass comes. Stepping them here as
// well would age them twice in a frame.
void EclairFXList::Update(int32_t, float dt) {
  for (EclairGroup* g = groups; g; g = g->next)
    if (!g->needsUpdate) StepGroup(*g, dt);
}

// Removes nothing itself: it only marks the groups as due for a step. A marked group that is not
// drawn stays marked, and its bolts' times stand still.
void EclairFXList::PurgeDead(int32_t, float) {
  for (EclairGroup* g = groups; g; g = g->next) g->needsUpdate = true;
}

void EclairFXList::Draw(int32_t frameNumber, float dt, const char* pass) {
  ViewProjection* view = CurrentViewProjection;
  if (!view) return;
  UseViewForEffects(*view);
  for (EclairGroup* g = groups; g; g = g->next) {
    if (!DrawnInPass(g->passCode, g->secondCode, pass)) continue;
    g->frameNumber = frameNumber;
    // The flag is cleared at the first matching draw, so drawing the same pass again before the
    // next purge does not step the group twice.
    if (g->needsUpdate) {
      g->needsUpdate = false;
      StepGroup(*g, dt);
    }
    for (EclairInstance* bolt = g->head; bolt; bolt = bolt->next) {
      // Built before the view test because the test needs the box, which is expressed in the
      // bolt's frame or in the world when it has none.
      if (!bolt->built) bolt->BuildShape();
      if (view->TestBox(bolt->frame ? bolt->frame : WorldFrame(), bolt->boxMin, bolt->boxMax) == kOutsideView) continue;
      bolt->Draw();
    }
  }
}
