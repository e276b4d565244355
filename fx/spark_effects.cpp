// Sparks with trails; see spark_effects.h.
#include "fx/spark_effects.h"

#include "fx/effect_material.h"
#include "fx/fx_list_registry.h"
#include "fx/pass_codes.h"
#include "math/collision/ray_query.h"
#include "math/frame.h"
#include "math/quaternion.h"
#include "render/material_cache.h"
#include "render/textured_quad.h"
#include "resources/gen_file.h"
#include "view/projection/view_projection.h"
#include "view/scene_drawing.h"
#include "view/view_services.h"
#include "weapons/projectiles.h"
#include "weapons/shot_math.h"

#include <algorithm>
#include <cmath>

// Turns effect definitions into bursts of sparks and runs those sparks until they have faded. A
// generator draws random values for a burst and hands them to the spark list, which reuses or
// allocates a spark and files it under a group for its pass code. Update then ages, moves and
// bounces the sparks and lays down trail nodes, Draw joins those nodes into ribbons, and PurgeDead
// puts finished sparks on the list's free chain. Trail nodes come from one pool shared by the
// spark lists, and the settings below are shared by the sparks of all groups.
SparkSettings SparkSettingsValues;

static_assert(kLongestSparkLink == kProjectileLifeTime, "a projectile keeps its sparks as long as it lives");

namespace {

// Above this |d.y| the cross is built on the x axis instead of the up axis.
constexpr float kSteepMotion = 0.99f;

// The trail nodes' free list and the spark lists that use it.
SparkTrailNode* FreeTrailNodes = nullptr;
// The length of the free list only; nodes still hanging on a spark's trail are not counted.
// TrailNodeUsers is the number of living spark lists and decides whether a returned node is pooled
// or deleted.
int FreeTrailNodeCount = 0;
int TrailNodeUsers = 0;

void FreeTrailNodeList() {
  while (FreeTrailNodes) {
    SparkTrailNode* next = FreeTrailNodes->next;
    delete FreeTrailNodes;
    FreeTrailNodes = next;
  }
  FreeTrailNodeCount = 0;
}

Vec3 Cross(const Vec3& a, const Vec3& b) {
  Vec3 c;
  Vec3Cross(&c, a, b);
  return c;
}

// Ages a life with its stay and fade.
void Age(float& life, float& stay, float& fade, float dt) {
  // Life runs down on every call, while stay and fade take turns. Time left over when the stay
  // ends is not carried into the fade: a stay of 0.01 with a dt of 0.03 becomes -0.02, and the
  // fade first shrinks on the next call.
  life -= dt;
  if (stay >= 0.0f)
    stay -= dt;
  else
    fade -= dt;
}

// A fade that starts at fadeTotal gives 1 at first and falls evenly to 0. With a total of zero the
// fade is not positive, so the division is never reached.
float FadeOf(float stay, float fade, float fadeTotal) {
  if (stay > 0.0f) return 1.0f;
  if (fade > 0.0f) return fade / fadeTotal;
  return 0.0f;
}

// Takes the chain by reference and leaves it null. The trail is handed back before the spark is
// deleted, and passing a null material gives up the spark's cache reference.
void DeleteSparks(Spark*& chain) {
  while (chain) {
    Spark* next = chain->next;
    chain->ReleaseTrail();
    HoldEffectMaterial(chain->material, nullptr);
    delete chain;
    chain = next;
  }
}

}  // namespace

// A pooled node comes back with only its link cleared; its times and points are those of its last
// use, so the caller must fill them with MakeTrailNode.
SparkTrailNode* TakeSparkTrailNode() {
  if (!FreeTrailNodes) return new SparkTrailNode;
  SparkTrailNode* node = FreeTrailNodes;
  FreeTrailNodes = node->next;
  --FreeTrailNodeCount;
  node->next = nullptr;
  return node;
}

void GiveSparkTrailNode(SparkTrailNode* node) {
  // With no spark list alive nobody would empty the pool later, so the node goes straight to the
  // heap.
  if (TrailNodeUsers <= 0) {
    delete node;
    return;
  }
  node->next = FreeTrailNodes;
  FreeTrailNodes = node;
  ++FreeTrailNodeCount;
}

int SparkTrailNodesFree() { return FreeTrailNodeCount; }

float SparkTrailNode::Fade() const { return FadeOf(stay, fade, fadeTotal); }

float Spark::Fade() const { return FadeOf(stay, fade, fadeTotal); }

void Spark::ReleaseTrail() {
  while (trail) {
    SparkTrailNode* next = trail->next;
    GiveSparkTrailNode(trail);
    trail = next;
  }
  trailCount = 0;
}

// While attached, the stored position and velocity are in the frame's space and are converted
// here. The direction is not normalised: a free spark returns its velocity as it is.
void Spark::WorldMotion(Vec3* worldPosition, Vec3* direction) const {
  if (frame) {
    FrameLocalToWorldPoint(worldPosition, frame, position);
    RotateDirBetweenFrames(direction, WorldFrame(), frame, velocity);
  } else {
    *worldPosition = position;
    *direction = velocity;
  }
}

// Fills everything but the link, which the caller sets. The life is split into stay and fade: a
// trailLife of 0.2 with a fraction of 0.25 gives a stay of 0.15 and a fade of 0.05.
void Spark::MakeTrailNode(SparkTrailNode* node, const Vec3& p, const Vec3& v) const {
  node->life = trailLife;
  node->stay = trailLife - trailLife * trailFadeFraction;
  node->fade = node->fadeTotal = trailLife * trailFadeFraction;
  // A spark at rest has no direction of motion: its cross faces the view
  // axis instead of collapsing to a point of NaNs.
  const Vec3 d = Vec3LengthSq(v) > 0.0f ? shot::Unit(v) : UnitZ;
  // The cross product with the up axis shrinks to nothing as the motion nears vertical, and
  // normalising it would give no usable axis, hence the switch to x for steep motion.
  const Vec3 a = shot::Unit(std::fabs(d.y) >= kSteepMotion ? Cross(d, UnitX) : Cross(d, NegUnitY));
  const Vec3 b = shot::Unit(Cross(d, a));
  // Points 0 and 1 lie on one arm of the cross, 2 and 3 on the other, each `size` away from the
  // centre. Draw relies on this pairing to build its two ribbons.
  node->points[0] = shot::Add(p, shot::Scale(b, size));
  node->points[1] = shot::Sub(p, shot::Scale(b, size));
  node->points[2] = shot::Add(p, shot::Scale(a, size));
  node->points[3] = shot::Sub(p, shot::Scale(a, size));
}

// A null frame leaves the spark flying freely. The world motion is read before `frame` changes,
// because WorldMotion interprets position and velocity through the current frame.
void Spark::LinkToFrame(Frame* node) {
  if (!node) return;
  Vec3 world, direction;
  WorldMotion(&world, &direction);
  frame = node;
  linkedTime = 0.0f;
  TransformPointBetweenFrames(&position, node, WorldFrame(), world);
  RotateDirBetweenFrames(&velocity, node, WorldFrame(), direction);
  // Replaces the drawn life. An attached spark does not age, so these stay at one until it is
  // released; when the longest link runs out, Update passes this fadeTotal to Detach, which makes
  // a one second fade.
  life = fade = fadeTotal = 1.0f;
  // A first node is laid by hand just below, so the timer starts at a full interval and the next
  // Update does not normally add a second one on the same spot.
  trailTimer = SparkSettingsValues.interNewPos;
  SparkTrailNode* first = TakeSparkTrailNode();
  MakeTrailNode(first, world, direction);
  first->next = trail;
  trail = first;
  ++trailCount;
}

// World values must be taken before the frame is cleared, or local coordinates would be read as
// world ones. Once `detached` is set, Update neither moves the spark nor ages its trail, so the
// whole streak fades through the spark's own fade.
void Spark::Detach(float fadeSeconds) {
  Vec3 world, direction;
  WorldMotion(&world, &direction);
  position = world;
  velocity = direction;
  life = fade = fadeTotal = fadeSeconds;
  stay = 0.0f;
  frame = nullptr;
  model = nullptr;
  detached = 1;
}

EtincelleGenManager::EtincelleGenManager() {
  ReadEffectDefinitions(*this, EffectFileLayout{"Etincelles.GEN", "ETINC", SectionWalk::kConsecutive, true}, &mapDir,
                        [](FXGenerator& g, GenFile& file) {
                          auto& e = static_cast<EtincelleGenerator&>(g);
                          e.texture = file.GetString("Texture", "");
                          e.dirVariance = file.GetFloat("DirVariance", 0.0f);
                          e.size = ReadEffectRange(file, "Size", 1.0f, 2.0f);
                          e.life = ReadEffectRange(file, "Life", 0.2f, 0.5f);
                          e.speed = ReadEffectRange(file, "Speed", 0.0f, 0.0f);
                          // The upper bound limits how long nodes pile up on a trail, and with it
                          // the number of nodes that Update and Draw walk.
                          e.trailLife = ReadBoundedRange(file, "Remanance", 0.1f, 0.3f, 0.0f, kMaxSparkTrailLife);
                          e.fadeFraction = ReadEffectRange(file, "PercentTimeAlpha", 0.3f, 0.5f);
                          // One key gives both ends of the trail's fade fraction.
                          const float lo = file.GetFloat("PercentTimeAlphaRemananceMax", 0.1f);
                          // The range is stored as a low end and a span. Without the key it runs
                          // from 0.1 to 0.3, a span of 0.2; with the key both reads return the
                          // same number and the span is 0.
                          const float hi = file.GetFloat("PercentTimeAlphaRemananceMax", 0.3f);
                          e.trailFadeFraction = EffectRange{lo, hi - lo};
                          const int countLo = ReadBoundedInt(file, "NbEtincelleMin", 0, 0, kMaxSparksPerBurst);
                          const int countHi = ReadBoundedInt(file, "NbEtincelleMax", 5, 0, kMaxSparksPerBurst);
                          e.countMin = countLo;
                          e.countRange = countHi - countLo;
                          e.collide = file.GetInt("ColBackground", 1);
                          e.linkToParent = file.GetInt("LinkToParent", 0);
                          e.blend = ReadBlendWord(file);
                        });
  // Starts from the default settings and is assigned at the end whether or not the file opens, so
  // values from an earlier manager do not linger.
  SparkSettings settings;
  GenFile file;
  std::string path = std::string(kEffectFileFolder) + "Etincelles.GEN";
  if (file.Open(path)) {
    file.SelectSection(nullptr, 0);
    settings.interNewPos = file.GetFloat("INTERNEWPOS", settings.interNewPos);
    settings.collapTime = file.GetFloat("COLLAPTIME", settings.collapTime);
    settings.frottement = file.GetFloat("FROTTEMENT", settings.frottement);
    settings.vinc = file.GetFloat("VINC", settings.vinc);
    // Positive y points down here, as the up axis used elsewhere is NegUnitY, so the default pulls
    // sparks downwards.
    settings.gravity = Vec3{file.GetFloat("GX", 0.0f), file.GetFloat("GY", 5000.0f), file.GetFloat("GZ", 0.0f)};
  }
  SparkSettingsValues = settings;
}

FXGenerator* EtincelleGenManager::CreateGenerator(const std::string& generatorName) {
  auto* generator = new EtincelleGenerator(generatorName);
  // Generate reads the map directory for its material through this pointer.
  generator->manager = this;
  return generator;
}

void EtincelleGenerator::Generate(FXSpawnInfo* info) {
  if (!info) return;
  Material* material = GetEffectMaterial(manager ? manager->mapDir : kNoMapDir, texture, blend);
  auto* list = FXListRegistryInstance
                   ? static_cast<EtincelleFXList*>(FXListRegistryInstance->FindList(EtincelleFXList::kName))
                   : nullptr;
  // Adding a half rounds to the nearest count: with countMin 0 and countRange 5, a draw of 0.5
  // gives int(3.0), so 3 sparks, and a draw of 0.05 gives int(0.75), so none.
  const int n = countMin + int(EffectRandom() * float(countRange) + 0.5f);
  Frame turn;
  // Directions are drawn around local z and then turned by this frame, which looks along the
  // bounce direction.
  FrameSetOrientation(&turn, WorldFrame(), QuatFromLookAt(info->bounceDirection, NegUnitY));
  const float half = dirVariance * 0.5f;
  for (int i = 0; i < n; ++i) {
    const float r1 = EffectRandom(), r2 = EffectRandom(), r3 = EffectRandom();
    // For draws from 0 to 1 and a dirVariance of 0.2, x and y fall between -0.1 and 0.1 and z
    // between 0.8 and 1 before normalising, which gives a narrow cone around z.
    const Vec3 local = shot::Unit(Vec3{r2 * dirVariance - half, r1 * dirVariance - half, 1.0f - r3 * dirVariance});
    Vec3 direction;
    FrameRotateToWorld(&direction, &turn, local);
    const float fade = fadeFraction.Draw();
    const float trail = trailLife.Draw();
    const float s = size.Draw();
    const float v = speed.Draw();
    const float l = life.Draw();
    const float trailFade = trailFadeFraction.Draw();
    // Skipped only after all the draws, so a burst uses up the same number of random values with
    // or without a list.
    if (!list) continue;
    Spark* spark = list->AddSpark(info->passCode.c_str(), l, material, info->position, direction, v, s, trail,
                                  collide, fade, trailFade);
    if (linkToParent) {
      spark->LinkToFrame(info->frameNode);
      // LinkToFrame ignores a null frame, so the model is noted only if the link took hold.
      // DetachModel finds the spark through it.
      if (spark->frame) spark->model = info->ownerModel;
    }
  }
}

EtincelleFXList::EtincelleFXList() { ++TrailNodeUsers; }

// The sparks are deleted while this list still counts as a user, so their nodes land in the pool;
// the pool is then emptied if this was the last list.
EtincelleFXList::~EtincelleFXList() {
  while (groups) {
    SparkGroup* next = groups->next;
    DeleteSparks(groups->sparks);
    delete groups;
    groups = next;
  }
  DeleteSparks(freeSparks);
  if (--TrailNodeUsers <= 0) FreeTrailNodeList();
}

// The spark must already be out of its group's chain, since `next` is overwritten here to link the
// free chain.
void EtincelleFXList::Recycle(Spark* spark) {
  spark->ReleaseTrail();
  spark->frame = nullptr;
  spark->model = nullptr;
  spark->next = freeSparks;
  freeSparks = spark;
  --liveCount;
}

Spark* EtincelleFXList::AddSpark(const char* passCode, float life, Material* material, const Vec3& position,
                                 const Vec3& direction, float speed, float size, float trailLife, int collide,
                                 float fadeFraction, float trailFadeFraction) {
  Spark* spark = freeSparks;
  if (spark)
    freeSparks = spark->next;
  else
    spark = new Spark;
  spark->frame = nullptr;
  spark->model = nullptr;
  spark->linkedTime = 0.0f;
  spark->detached = 0;
  // A zero direction cannot be normalised, so such a spark starts at rest.
  spark->velocity = Vec3LengthSq(direction) > 0.0f ? shot::Scale(shot::Unit(direction), speed) : Vec3{0, 0, 0};
  spark->position = position;
  spark->stay = life - life * fadeFraction;
  spark->fade = spark->fadeTotal = life * fadeFraction;
  spark->life = life;
  spark->size = size;
  spark->trailLife = trailLife;
  spark->trailFadeFraction = trailFadeFraction;
  spark->collide = collide;
  spark->ReleaseTrail();
  // A recycled spark still holds the material of its former life; this call exchanges that
  // reference for the new one.
  HoldEffectMaterial(spark->material, material);
  // Timers at zero make the first Update drop a trail node and, for a free spark that collides,
  // cast a ray at once.
  spark->collisionTimer = spark->trailTimer = 0.0f;
  spark->boxMin = spark->boxMax = position;
  SparkGroup* group = groups;
  for (; group; group = group->next)
    if (PassCodeMatches(group->firstCode.c_str(), passCode) || PassCodeMatches(group->secondCode.c_str(), passCode))
      break;
  if (!group) {
    group = new SparkGroup;
    group->firstCode = passCode ? passCode : "";
    group->list = this;
    group->next = groups;
    groups = group;
    ++groupCount;
  }
  spark->next = group->sparks;
  group->sparks = spark;
  ++group->count;
  ++liveCount;
  return spark;
}

void SparkGroup::Update(float dt) {
  const SparkSettings& settings = SparkSettingsValues;
  for (Spark* s = sparks; s; s = s->next) {
    if (s->frame) {
      s->linkedTime += dt;
      // Detach clears the frame, so the spark begins to age in this same update.
      if (s->linkedTime >= kLongestSparkLink) s->Detach(s->fadeTotal);
    }
    if (!s->frame) Age(s->life, s->stay, s->fade, dt);
    if (!s->detached) {
      // Walks the links rather than the nodes, so a dead node can be cut out without remembering
      // its predecessor.
      SparkTrailNode** link = &s->trail;
      while (SparkTrailNode* node = *link) {
        Age(node->life, node->stay, node->fade, dt);
        if (node->life > 0.0f) {
          link = &node->next;
          continue;
        }
        *link = node->next;
        GiveSparkTrailNode(node);
        --s->trailCount;
      }
    }
    Vec3 world, direction;
    s->WorldMotion(&world, &direction);
    if (!s->detached) {
      s->trailTimer -= dt;
      if (s->trailTimer <= 0.0f && s->life > 0.0f) {
        // The timer is reset, not topped up, so an update adds one node at most. With an interval
        // of 0.05 and a dt of 0.02, a node falls on every third update, 0.06 seconds apart.
        s->trailTimer = settings.interNewPos;
        SparkTrailNode* node = TakeSparkTrailNode();
        s->MakeTrailNode(node, world, direction);
        node->next = s->trail;
        s->trail = node;
        ++s->trailCount;
      }
    }
    // An attached spark is carried by its frame, as its stored position is local, and a detached
    // one stays put.
    if (!s->frame && !s->detached) {
      s->velocity = shot::Add(s->velocity, shot::Scale(settings.gravity, dt));
      s->collisionTimer -= dt;
      const Vec3 step = shot::Scale(s->velocity, dt);
      if (s->collisionTimer > 0.0f || s->collide == 0 || !WorldRayQuery) {
        s->position = shot::Add(s->position, step);
      } else {
        s->collisionTimer = settings.collapTime;
        // The ray covers this step plus the travel expected until the next test. At a speed of
        // 1000, a dt of 0.02 and a collapTime of 0.1, it reaches 20 + 100 = 120 units ahead.
        const Vec3 end = shot::Add(shot::Add(s->position, step), shot::Scale(s->velocity, settings.collapTime));
        if (RayQueryCast(WorldRayQuery, &s->position, &end)) {
          Vec3 n;
          RayQueryGetHitNormal(WorldRayQuery, &n);
          n = shot::Unit(n);
          // Half a unit off the surface, so that the next ray does not start on the face just hit.
          s->position = shot::Add(WorldRayQuery->worldPoint, shot::Scale(n, 0.5f));
          const Vec3 v = s->velocity;
          // Mirrors the velocity about the surface, then scales it. For v (3, 4, 0) and n (0, -1,
          // 0) the dot product is -4, so n times -8 is subtracted, giving (3, -4, 0) before the
          // factor.
          s->velocity = shot::Scale(shot::Sub(v, shot::Scale(n, 2.0f * Vec3Dot(v, n))), settings.frottement);
        } else {
          s->position = shot::Add(s->position, step);
        }
      }
    }
    // Read again because the move above changed the position; the box must enclose the spark where
    // Draw will put its head.
    s->WorldMotion(&world, &direction);
    Vec3 lo = world, hi = world;
    for (const SparkTrailNode* node = s->trail; node; node = node->next)
      for (const Vec3& p : node->points) {
        lo = Vec3{std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = Vec3{std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
      }
    // The head's cross is built in Draw and is not among the trail points, so the box grows by
    // `size`, the length of its arms.
    const Vec3 grow{s->size, s->size, s->size};
    s->boxMin = shot::Sub(lo, grow);
    s->boxMax = shot::Add(hi, grow);
  }
}

void SparkGroup::Draw() {
  ViewProjection* view = CurrentViewProjection;
  if (!view) return;
  const float vStep = SparkSettingsValues.vinc;
  for (Spark* s = sparks; s; s = s->next) {
    if (view->TestBox(WorldFrame(), s->boxMin, s->boxMax) & kOutsideView) continue;
    // A temporary node on the stack at the current position, linked in front of the trail so that
    // the ribbon reaches the spark. It must never be given to the pool.
    SparkTrailNode head;
    Vec3 world, direction;
    s->WorldMotion(&world, &direction);
    s->MakeTrailNode(&head, world, direction);
    head.next = s->trail;
    const float g = s->Fade();
    float v = 0.0f;
    // Joins neighbouring nodes, so a trail of three nodes plus the head gives three stretches, and
    // a spark with no trail draws nothing.
    for (const SparkTrailNode* a = &head; a->next; a = a->next) {
      const SparkTrailNode* b = a->next;
      const float alphaA = a->Fade() * g, alphaB = g * b->Fade();
      for (int segment = 0; segment < 2; ++segment) {
        const int i = segment * 2;
        TexturedQuad quad;
        quad.material = s->material;
        // The corners run round the quad, along one arm at the newer node and back along the same
        // arm at the older one; crossing them would twist the ribbon.
        const Vec3 corners[4] = {a->points[i], a->points[i + 1], b->points[i + 1], b->points[i]};
        const Vec2 uvs[4] = {{0.0f, v}, {1.0f, v}, {1.0f, v + vStep}, {0.0f, v + vStep}};
        const float alphas[4] = {alphaA, alphaA, alphaB, alphaB};
        for (int k = 0; k < 4; ++k) {
          quad.vertices[k].worldPosition = corners[k];
          quad.vertices[k].uv0 = uvs[k];
          quad.vertices[k].colour = Vec4{1.0f, 1.0f, 1.0f, alphas[k]};
        }
        quad.DrawFxPolygon(0.0f);
      }
      // The texture runs on from one stretch to the next: with a step of 0.33 the first covers 0
      // to 0.33 and the second 0.33 to 0.66.
      v += vStep;
    }
  }
}

void SparkGroup::PurgeDead() {
  Spark** link = &sparks;
  while (Spark* s = *link) {
    // A spark whose life is over waits until its trail has expired. A detached spark's trail no
    // longer ages and would never empty, so there the end of life alone decides.
    if (s->life > 0.0f || (s->trail && !s->detached)) {
      link = &s->next;
      continue;
    }
    *link = s->next;
    --count;
    list->Recycle(s);
  }
}

void EtincelleFXList::DetachNode(Frame* node, float fadeSeconds) {
  for (SparkGroup* group = groups; group; group = group->next)
    for (Spark* s = group->sparks; s; s = s->next)
      if (s->frame && s->frame == node) s->Detach(fadeSeconds);
}

void EtincelleFXList::DetachModel(CompiledMesh* model, float fadeSeconds) {
  if (!model) return;
  for (SparkGroup* group = groups; group; group = group->next)
    for (Spark* s = group->sparks; s; s = s->next)
      if (s->frame && s->model == model) s->Detach(fadeSeconds);
}

void EtincelleFXList::Update(int32_t, float dt) {
  for (SparkGroup* group = groups; group; group = group->next) group->Update(dt);
}

void EtincelleFXList::Draw(int32_t frameNumber, float, const char* pass) {
  if (CurrentViewProjection) UseViewForEffects(*CurrentViewProjection);
  for (SparkGroup* group = groups; group; group = group->next) {
    if (!DrawnInPass(group->firstCode.c_str(), group->secondCode.c_str(), pass)) continue;
    group->lastFrame = frameNumber;
    group->Draw();
  }
}

void EtincelleFXList::PurgeDead(int32_t, float) {
  for (SparkGroup* group = groups; group; group = group->next) group->PurgeDead();
}
