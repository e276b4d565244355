// Particle definitions and their spawning; see particle_definitions.h.
#include "fx/particle_definitions.h"

#include "fx/effect_material.h"
#include "fx/particle_system.h"
#include "math/frame.h"
#include "math/quaternion.h"
#include "platform/ascii.h"
#include "platform/dialogs.h"
#include "platform/platform.h"
#include "platform/random.h"
#include "resources/gen_file.h"
#include "weapons/shot_math.h"

#include <algorithm>

namespace {

// The colour pair <key>Min/<key>Max as the minimum and the span.
void ReadColourRange(GenFile& file, const char* stem, Vec4* min, Vec4* range) {
  // The span is Max less Min per channel: 0.2 and 0.8 are kept as 0.2 and 0.6. A Max below its Min
  // gives a negative span, which still leads from Min to Max in ColourDraw.
  const std::string lo = std::string(stem) + "Min", hi = std::string(stem) + "Max";
  const Vec4 a = ReadEffectColour(file, lo.c_str()), b = ReadEffectColour(file, hi.c_str());
  *min = a;
  *range = Vec4{b.x - a.x, b.y - a.y, b.z - a.z, b.w - a.w};
}

// One random number serves all four channels, so a drawn colour lies on the straight line from the
// minimum to the maximum and keeps their blend of hues. A draw per channel would give mixed
// colours that neither end has.
Vec4 ColourDraw(const Vec4& min, const Vec4& range) {
  const float r = EffectRandom();
  return Vec4{min.x + r * range.x, min.y + r * range.y, min.z + r * range.z, min.w + r * range.w};
}

// `a` over the total life, 0 for a particle without any life (it is freed
// at its first step without being drawn).
float PerSecond(float a, float total) { return total > 0.0f ? a / total : 0.0f; }

}  // namespace

ParticuleGenManager::ParticuleGenManager() {
  // The reader gets the address of mapDir to fill, which Spawn later hands to GetEffectMaterial
  // together with a texture name. The lambda fills one generator from its section.
  ReadEffectDefinitions(*this, EffectFileLayout{"Particule.GEN", "PART", SectionWalk::kCounted, true}, &mapDir,
                        [](FXGenerator& g, GenFile& file) {
                          // The cast relies on CreateGenerator below, which makes nothing but
                          // ParticuleGenerator objects for this manager.
                          auto& d = static_cast<ParticuleGenerator&>(g);
                          for (int i = 0; i < 4; ++i) {
                            const std::string key = "Texture" + std::to_string(i);
                            std::string texture = file.GetString(key.c_str(), "");
                            // An empty slot is skipped without ending the loop, so the keys may
                            // have gaps: Texture0 and Texture2 alone give two textures.
                            if (texture.empty()) continue;
                            UpperCaseAscii(texture);
                            // Inserting at the front reverses the file's order, and textureCount
                            // is raised with each insertion because Spawn tests both the count and
                            // the vector.
                            d.textures.insert(d.textures.begin(), texture);
                            ++d.textureCount;
                          }
                          ReadColourRange(file, "CoulBegin", &d.colourBeginMin, &d.colourBeginRange);
                          ReadColourRange(file, "CoulEnd", &d.colourEndMin, &d.colourEndRange);
                          d.sizeBegin = ReadEffectRange(file, "SizeBegin", 10.0f, 20.0f);
                          d.sizeEnd = ReadEffectRange(file, "SizeEnd", 50.0f, 60.0f);
                          d.rotationBegin = ReadEffectRange(file, "RotationBegin", 0.0f, 0.0f);
                          d.rotationEnd = ReadEffectRange(file, "RotationEnd", 0.0f, 0.0f);
                          d.appearTime = ReadEffectRange(file, "Tappear", 0.0f, 0.0f);
                          d.stayTime = ReadEffectRange(file, "Treste", 0.0f, 0.0f);
                          d.disappearTime = ReadEffectRange(file, "Tdisappear", 0.0f, 0.0f);
                          d.positionSpread = ReadEffectRange(file, "PosVariation", 0.0f, 0.0f);
                          d.mass = ReadEffectRange(file, "Mass", 1.0f, 1.0f);
                          d.dirVariance = file.GetFloat("DirVariance", 0.3f);
                          d.zOffset = file.GetFloat("Zoffset", 0.0f);
                          d.sameSize = file.GetInt("SameSiseBeginSizeEnd", 0);
                          d.sameRotation = file.GetInt("SameRotationBeginRotationEnd", 0);
                          d.blend = ReadBlendWord(file);
                        });
}

// The back pointer must be set here, since Spawn reads the texture folder through it and falls
// back to kNoMapDir when it is null.
FXGenerator* ParticuleGenManager::CreateGenerator(const std::string& generatorName) {
  auto* generator = new ParticuleGenerator(generatorName);
  generator->manager = this;
  return generator;
}

// Without a dialog service the repeated name passes silently.
void ParticuleGenManager::NoteRedundantName(const std::string& generatorName) {
  if (platform::Dialogs* dialogs = platform::Get().dialogs)
    dialogs->ShowMessageBox("ParticuleGenManager::GetOrCreate(" + generatorName + " ) Warning Redundant Name !!!",
                            "Warning", false);
}

// Works texture by texture: finds the pool for the texture's material, then draws every property
// of each particle and turns begin and end values into speeds per second, so that stepping a
// particle needs no definition.
void ParticuleGenerator::Spawn(PartSys* system, Frame* frame, float speedMin, float speedRange, int count) {
  // An empty texture list must be stopped here, because textureTotal is the divisor of the share
  // and of the random start below.
  if (!system || textureCount <= 0 || textures.empty() || count <= 0) return;
  const int textureTotal = int(textures.size());
  // Each texture gets an equal share and the remainder is dropped: 10 particles over 3 textures
  // give 3 each, 9 in all. With 2 particles over 3 textures the share is raised to 1 and the
  // spawned test stops after two textures.
  const int perTexture = std::max(1, count / textureTotal);
  int spawned = 0;
  Frame* place = frame ? frame : WorldFrame();
  Quaternion orientation;
  FrameGetOrientation(&orientation, place, WorldFrame());
  Vec3 origin;
  GetWorldPosition(&origin, place);
  const std::string& dir = manager ? manager->mapDir : kNoMapDir;
  // A random start keeps small bursts from showing the same texture each time: with 3 textures,
  // start 2 and count 2, the textures used are 2 and then 0.
  const int start = platform::Rand() % textureTotal;
  for (int visited = 0; visited < textureTotal && spawned < count; ++visited) {
    const std::string& texture = textures[size_t((start + visited) % textureTotal)];
    Material* material = GetEffectMaterial(dir, texture, blend);
    // A pool holds the particles of one material and key. The system's own pool is tried first,
    // then one from the particle list, and only then is a new one made; a pool from either of the
    // last two must be added to the system.
    ParticlePool* pool = system->FindPool(material, 0);
    if (!pool) {
      ParticulesFXList* list = system->list;
      pool = list ? list->GetPool(material, 0) : nullptr;
      if (!pool) {
        pool = new ParticlePool;
        pool->Init(material, 0);
      }
      system->AddPool(pool);
    }
    for (int i = 0; i < perTexture && spawned < count; ++i, ++spawned) {
      const float r1 = EffectRandom(), r2 = EffectRandom(), r3 = EffectRandom();
      const float v = dirVariance;
      // Builds a direction around +z in the frame's own axes. With a variance of 0 it is exactly
      // +z; with 0.3 and three draws of 0.5 it is (0, 0, 0.85), which has length one again after
      // Unit. A larger variance widens the cone.
      Vec3 d = shot::Unit(Vec3{r2 * v - v / 2.0f, r1 * v - v / 2.0f, 1.0f - r3 * v});
      Vec3 direction;
      QuatRotateVec3(&direction, orientation, d);
      const float sizeFrom = sizeBegin.Draw();
      // The shared value must be the drawn one, not a second draw from the same range, or the
      // particle would still grow or shrink.
      const float sizeTo = sameSize ? sizeFrom : sizeEnd.Draw();
      const float rollFrom = rotationBegin.Draw();
      const float rollTo = sameRotation ? rollFrom : rotationEnd.Draw();
      const float speed = speedMin + EffectRandom() * speedRange;
      const Vec3 velocity{direction.x * speed, direction.y * speed, direction.z * speed};
      const float ra = EffectRandom(), rb = EffectRandom(), rc = EffectRandom();
      // Only the direction of the offset comes from these three draws; the distance from the
      // origin is the positionSpread draw.
      const Vec3 u = shot::Unit(Vec3{rb - 0.5f, ra - 0.5f, rc - 0.5f});
      const float spread = positionSpread.Draw();
      const float rs = EffectRandom(), rp = EffectRandom(), rd = EffectRandom();
      const float stay = stayTime.min + rs * stayTime.range;
      const float appear = appearTime.min + rp * appearTime.range;
      const float disappear = disappearTime.min + rd * disappearTime.range;
      Particle* p = pool->NewParticle();
      p->colour = Vec4{1.0f, 1.0f, 1.0f, 1.0f};
      p->mass = 1.0f;
      p->position = Vec3{origin.x + u.x * spread, origin.y + u.y * spread, origin.z + u.z * spread};
      p->velocity = velocity;
      p->acceleration = Vec3{0.0f, 0.0f, 0.0f};
      p->size = sizeFrom;
      p->sizeSpeed = 0.0f;
      p->rotation = 0.0f;
      p->rotationSpeed = 0.0f;
      p->appear = p->appearTotal = appear;
      p->stay = stay;
      p->disappear = p->disappearTotal = disappear;
      p->mass = mass.Draw();
      // The three phases run one after the other, so size, colour and roll change evenly over
      // their sum. A size going from 10 to 50 in 2 seconds gets a speed of 20 per second.
      const float total = stay + disappear + appear;
      p->sizeSpeed = PerSecond(sizeTo - sizeFrom, total);
      p->colour = ColourDraw(colourBeginMin, colourBeginRange);
      // The end colour is drawn on its own, independent of the start colour's position in its
      // range.
      const Vec4 end = ColourDraw(colourEndMin, colourEndRange);
      const float inverse = PerSecond(1.0f, total);
      p->colourSpeed = Vec4{(end.x - p->colour.x) * inverse, (end.y - p->colour.y) * inverse,
                            (end.z - p->colour.z) * inverse, (end.w - p->colour.w) * inverse};
      p->zOffset = zOffset;
      p->rotation = rollFrom;
      p->rotationSpeed = PerSecond(rollTo - rollFrom, total);
      // The system is told of each particle's whole life, as particles of one call can differ in
      // length.
      system->ExtendLife(total);
    }
  }
}
