// The mesh-to-dust system; see mesh_to_dust.h.
#include "fx/mesh_to_dust.h"

#include "fx/effect_definition_file.h"
#include "fx/effect_material.h"
#include "fx/particle_kinds.h"
#include "resources/gen_file.h"
#include "resources/scene/compiled_mesh.h"

#include <algorithm>
#include <string>

// Sheds dust and spark particles from the faces of a mesh while a level passes through its
// per-vertex values. The settings are read into one shared global, which the constructor and both
// emission methods consult, so they must be loaded before a system is built. EmitFromMesh runs
// once per frame number, picks the faces crossing the level and hands a point on each to
// EmitParticle, which fills the pools. Simulate later ages the particles and frees the spent ones,
// bringing the count back under the emission limit.
MeshToPoussiereSettings MeshToPoussiereSettingsValues;

namespace {

constexpr const char* kDustFolder = "Datas/Objects/Particules/";
constexpr uint32_t kDustSystemFlags = kPartSysInfinite | kPartSysAccumulateTime;
constexpr int kSparkKey = 0, kDustKey = 1, kSmokeKey = 2;

ParticlePool* MakePool(PartSys& system, const char* texture, uint32_t blend, int key) {
  auto* pool = new ParticlePool;
  pool->Init(GetEffectMaterial(kDustFolder, texture, blend), key);
  system.AddPool(pool);
  return pool;
}

// The place along an edge where the values cross the level: w is the
// crossing's fraction; outside the edge a random place on it.
float EdgeFraction(float w) {
  // With r in 0..1 the result stays in 0..1 and lies between the crossing and the far end. For r =
  // 0.5, w = 0.25 gives 0.625 and w = -0.5 gives 0.5 + 0.25 = 0.75.
  if (w > 1.0f) return 1.0f;
  const float r = EffectRandom();
  if (w < -1.0f) return r;
  if (w > 0.0f) return w + r * (1.0f - w);
  return (w + 1.0f) - r * w;
}

float Crossing(float c, float from, float to) {
  const float d = to - from;
  // Equal end values divide by 1 instead of 0, leaving the plain difference. For example c = 2.5
  // between 2 and 4 gives 0.25.
  return (c - from) / (d != 0.0f ? d : 1.0f);
}

}  // namespace

void ReadMeshToPoussiereSettings() {
  // Filled from the defaults and assigned whole at the end, so a repeated call without the file
  // puts the defaults back.
  MeshToPoussiereSettings s;
  GenFile file;
  std::string path = std::string(kEffectFileFolder) + "MeshToPoussiere.GEN";
  if (file.Open(path)) {
    file.SelectSection(nullptr, 0);
    s.mapDir = file.GetString("MAPDIR", s.mapDir.c_str());
    s.etincMap = file.GetString("EtincMap", s.etincMap.c_str());
    s.poussMap = file.GetString("PoussMap", s.poussMap.c_str());
    s.smokeMap = file.GetString("SmokeMap", s.smokeMap.c_str());
    s.maxPerGeneration = file.GetInt("MaxPerGeneration", s.maxPerGeneration);
    s.maxParticule = file.GetInt("MaxParticule", s.maxParticule);
    s.iniSpeed = file.GetFloat("IniSpeed", s.iniSpeed);
    s.timeAppear = file.GetFloat("TimeAppear", s.timeAppear);
    s.timeDisappear = file.GetFloat("TimeDisappear", s.timeDisappear);
    s.rndTimeReste = file.GetFloat("RndTimeReste", s.rndTimeReste);
    s.minTimeReste = file.GetFloat("MinTimeReste", s.minTimeReste);
    s.rndSize = file.GetFloat("RndSize", s.rndSize);
    s.minSize = file.GetFloat("MinSize", s.minSize);
    s.etincPropor = file.GetInt("EtincPropor", s.etincPropor);
    s.smokePropor = file.GetInt("SmokePropor", s.smokePropor);
    s.gravity = Vec3{file.GetFloat("GravitX", s.gravity.x), file.GetFloat("GravitY", s.gravity.y),
                     file.GetFloat("GravitZ", s.gravity.z)};
    file.Close();
  }
  MeshToPoussiereSettingsValues = s;
}

MeshToPoussiere::MeshToPoussiere(const char* pass) : PartSys("MeshToPoussiere", pass, kDustSystemFlags) {
  // Gravity is copied here, so settings read later do not reach a system already built. The smoke
  // pool gets half of it, 20 instead of 40 by default.
  const Vec3 g = MeshToPoussiereSettingsValues.gravity;
  gravity = g;
  sparkPool = MakePool(*this, "sparkle.tga", kBlendAdd, kSparkKey);
  dustPool = MakePool(*this, "BlurryCloud.tga", kBlendAlpha, kDustKey);
  smokePool = MakePool(*this, "poussiere.tga", kBlendMultiply, kSmokeKey);
  smokePool->gravity = Vec3{g.x * 0.5f, g.y * 0.5f, g.z * 0.5f};
}

int MeshToPoussiere::GetBulletType() const { return BulletTypeOfWord("DUST"); }

void MeshToPoussiere::Simulate(float t) {
  PartSys::Simulate(t);
  for (ParticlePool* pool = pools; pool; pool = pool->next) {
    pool->Rewind();
    while (Particle* p = pool->Current()) {
      // Runs after the base step, so it sees the lives as just updated. The negated test also
      // frees a particle whose time is not a number.
      if (!(p->disappear > 0.0f)) pool->FreeCurrent();
      pool->Advance();
    }
  }
}

void MeshToPoussiere::EmitFromMesh(int32_t frameNumber, const CompiledMesh& mesh, std::span<const Vec3> positions,
                                   std::span<const float> values, std::span<uint8_t> faceFlags, float b, float c) {
  if (frameNumber == lastEmitFrame) return;
  lastEmitFrame = frameNumber;
  // Advances once per new frame number, even when the particle limit then stops the emission; it
  // shifts both the starting face and the spark pattern.
  ++emitCounter;
  const MeshToPoussiereSettings& settings = MeshToPoussiereSettingsValues;
  // Tested once per call, so a call starting at 299 particles can end above a limit of 300.
  if (CountParticles() >= settings.maxParticule) return;
  size_t faceCount = std::min<size_t>(mesh.faceCount, mesh.indices.size() / 3);
  faceCount = std::min(faceCount, faceFlags.size());
  if (faceCount == 0) return;
  int emitted = 0;
  for (size_t i = 0; i < faceCount; ++i) {
    // Starts one face further on each time, so the cap per call does not keep favouring the first
    // faces. The zero check above protects this remainder.
    const size_t face = (i + size_t(emitCounter)) % faceCount;
    if (faceFlags[face] == 0) continue;
    const uint16_t v0 = mesh.indices[face * 3], v1 = mesh.indices[face * 3 + 1], v2 = mesh.indices[face * 3 + 2];
    const size_t known = std::min(positions.size(), values.size());
    if (v0 >= known || v1 >= known || v2 >= known) continue;  // a face past the given vertices
    const float q0 = values[v0], q1 = values[v1], q2 = values[v2];
    // No corner is above the level any more, so the face is retired for later calls too; the
    // caller must set its flag again to revive it.
    if (!(q0 > c) && !(q1 > c) && !(q2 > c)) {
      faceFlags[face] = 0;
      continue;
    }
    // Entirely at or above the band top: the level has not come near yet, so the flag stays set
    // and the face is tested again next frame.
    if (q0 >= b && q1 >= b && q2 >= b) continue;
    const float t = EdgeFraction(Crossing(c, q0, q1));
    const float s = EdgeFraction(Crossing(c, q1, q2));
    const Vec3& p0 = positions[v0];
    const Vec3& p1 = positions[v1];
    const Vec3& p2 = positions[v2];
    // The corner weights are 1 - t, t(1 - s) and ts, which sum to 1 and keep the point inside the
    // triangle. With t = s = 0.5 they are 0.5, 0.25 and 0.25.
    const Vec3 point{p0.x + t * (p1.x - p0.x) + t * s * (p2.x - p1.x),
                     p0.y + t * (p1.y - p0.y) + t * s * (p2.y - p1.y),
                     p0.z + t * (p1.z - p0.z) + t * s * (p2.z - p1.z)};
    EmitParticle(point, int(i));
    if (++emitted > settings.maxPerGeneration) break;
  }
}

void MeshToPoussiere::EmitParticle(const Vec3& point, int i) {
  const MeshToPoussiereSettings& settings = MeshToPoussiereSettingsValues;
  const float S = settings.iniSpeed;
  // No sparks at all when the proportion is not a positive count.
  if (settings.etincPropor > 0 && (emitCounter + i) % settings.etincPropor == 0) {
    const float r1 = EffectRandom(), r2 = EffectRandom(), r3 = EffectRandom();
    // Each component lies within a quarter of the speed either way, 7.5 for a speed of 30; the
    // dust below gets twice that range.
    const Vec3 velocity{S / 4.0f - r2 * S / 2.0f, S / 4.0f - r1 * S / 2.0f, S / 4.0f - r3 * S / 2.0f};
    const float rd = EffectRandom(), re = EffectRandom(), rf = EffectRandom();
    Particle* p = sparkPool->NewParticle();
    p->zOffset = 0.0f;
    p->mass = 1.0f;
    p->appear = p->appearTotal = 0.01f;
    p->stay = 0.04f + re * 0.05f;
    p->disappear = p->disappearTotal = 0.01f + rd * 0.04f;
    p->size = 4.0f + rf * 8.5f;
    p->position = point;
    p->velocity = velocity;
    p->colour = Vec4{1.0f, 1.0f, 1.0f, 1.0f};
    p->colourSpeed = Vec4{0.0f, 0.0f, 0.0f, 0.0f};
    const float total = p->TotalLife();
    // The speed is the distance to a random end size divided by the whole life, so the life times
    // must be set first. From 8 to 2 in 0.1 seconds is -60 per second.
    p->sizeSpeed = (4.0f * EffectRandom() - p->size) / total;
    p->rotation = EffectRandom();
    p->rotationSpeed = (3.0f * EffectRandom() + 1.0f - p->rotation) / total;
    ExtendLife(total);
  }
  const float r1 = EffectRandom(), r2 = EffectRandom(), r3 = EffectRandom();
  const Vec3 velocity{S / 2.0f - r2 * S, S / 2.0f - r1 * S, S / 2.0f - r3 * S};
  const float rd = EffectRandom(), re = EffectRandom(), rf = EffectRandom(), rg = EffectRandom();
  Particle* p = dustPool->NewParticle();
  p->zOffset = 0.0f;
  p->mass = 1.0f;
  p->appear = p->appearTotal = 0.04f + rf * 0.05f;
  p->stay = 0.1f + re * 0.3f;
  p->disappear = p->disappearTotal = 0.15f + rd * 0.3f;
  p->size = 8.5f * (1.0f + rg);
  p->position = point;
  p->velocity = velocity;
  const float r = EffectRandom();
  // One random number shifts all the channels together, so the tint keeps its character: r = 0.5
  // gives 0.35, 0.29, 0.29 with alpha 1.5. The colour then runs to a near-black end over the life.
  p->colour = Vec4{0.3f + 0.1f * r, 0.24f + 0.1f * r, 0.24f + 0.1f * r, 1.0f + r};
  const float rEnd = EffectRandom();
  const Vec4 end{0.1f * rEnd, 0.1f * rEnd, 0.1f * rEnd, 1.0f + rEnd};
  const float total = p->TotalLife();
  p->colourSpeed = Vec4{(end.x - p->colour.x) / total, (end.y - p->colour.y) / total, (end.z - p->colour.z) / total,
                        (end.w - p->colour.w) / total};
  p->sizeSpeed = (2.0f * EffectRandom() + 0.1f - p->size) / total;
  p->rotation = EffectRandom();
  // The end angle lies between -1 and -4, so dust turns the opposite way to the sparks, which end
  // between 1 and 4.
  p->rotationSpeed = (-1.0f - 3.0f * EffectRandom() - p->rotation) / total;
  ExtendLife(total);
}
