// Reading BULLETS.GEN into the bullet table; see bullet_defs.h.
#include "resources/level/bullet_defs.h"

#include "fx/effect_sequences.h"
#include "fx/fx_managers.h"
#include "resources/archive_manager.h"
#include "platform/ascii.h"
#include "resources/data_file.h"
#include "resources/gen_file.h"
#include "resources/level/definition_models.h"
#include "resources/level/level_data.h"
#include "resources/scene/compiled_mesh.h"
#include "resources/scene/model_load_scope.h"
#include "weapons/def_lists.h"
#include "resources/scene/model_slots.h"
#include "shell/debug_stream.h"
#include "shell/fatal_error.h"
#include "weapons/world_objects.h"

#include <stdexcept>

// Fills the bullet table from BULLETS.GEN, where section BULLET i goes to row i, so skipped
// sections leave gaps. InitAllBullets reads the plain values, then hands rows with a model file to
// LoadBulletModel for the model, effect sequence, type and sounds. The effect generators must
// exist before that, as a bullet naming an unknown one stops the load with an exception.
// ReleaseBullets has to run before a second load, because the loader clears the defined marks
// without giving model slots back.
BulletDef BulletDefTable[kBulletDefCount];
static_assert(std::size(BulletDefTable) == 30);

namespace {

// A null text counts as empty, so callers need no check of their own.
std::string Upper(const char* text) {
  std::string s = text ? text : "";
  UpperCaseAscii(s);
  return s;
}

// The model, its effect sequence, type and sounds: only for a bullet whose
// model file is there.
void LoadBulletModel(GenFile& gen, BulletDef& b, const std::string& path, float alpha) {
  {
    ModelLoadScope scope(false);  // CurrentSceneDb is left empty
    b.modelSlot = LoadDefinitionModelSlot(path, kCompileRender | kCompileRedMarks);
    if (alpha != 1.0f)
      SetModelTransparency(b.modelSlot, alpha);
    else
      SetModelTranslucentFlags(b.modelSlot);
    // The nodes must be instanced inside this block: they are made from CurrentSceneDb, which the
    // scope empties at its end.
    InstanceSceneNodes(CurrentSceneDb, "", ModelSlotTable[b.modelSlot].meshes, b.model);
  }
  const std::string fx = Upper(gen.GetString("B_FX", ""));
  if (!fx.empty()) {
    FXGenManager* sequences = GenManagerList ? GenManagerList->FindManager(SequenceAPGenManager::kName) : nullptr;
    if (FXGenerator* sequence = sequences ? sequences->FindGenerator(fx) : nullptr) {
      // The cast relies on the manager found under SequenceAPGenManager::kName holding
      // SequenceAPGenerator objects.
      b.effectSequence = static_cast<SequenceAPGenerator*>(sequence);
    } else {
      const std::string text =
          "Init Bullets Failed : There is a problem with Bullet " + b.name + ".\nCheck the FX name !\n";
      DebugStream << text << std::endl;
      throw std::runtime_error(text);
    }
  }
  const std::string type = Upper(gen.GetString("B_TYPE", ""));
  // A bullet without B_TYPE gets type 0, which differs from the -1 of a type name that is not in
  // the list.
  if (!type.empty())
    b.bulletType = FindDefNumberByName(BulletDefList, type.c_str());
  else
    b.bulletType = 0;
  b.linkedSounds[0] = FieldText(gen.GetString("B_LINKEDSOUND_0", ""), kBulletSoundWidth);
  b.linkedSounds[1] = FieldText(gen.GetString("B_LINKEDSOUND_1", ""), kBulletSoundWidth);
  b.bounceSounds[0] = FieldText(gen.GetString("B_BOUNCELINKEDSOUND_0", ""), kBulletSoundWidth);
  b.bounceSounds[1] = FieldText(gen.GetString("B_BOUNCELINKEDSOUND_1", ""), kBulletSoundWidth);
}

}  // namespace

void InitAllBullets() {
  GenFile gen;
  gen.Open("DATAS/GENs/BULLETS.GEN");
  TheArchiveManager().SelectArchive("Objects");
  const int n = gen.GetInt("MAX_BULLET", 0);
  // The count must stay below the table size: 29 fills rows 0 to 28, while 30 already raises the
  // error.
  if (n >= kBulletDefCount) RaiseGameError(0, "(InitAllBullets) MAX_INIT_BULLET REACH!!!");
  for (BulletDef& b : BulletDefTable) b.defined = 0;
  for (int i = 0; i < n; ++i) {
    if (!gen.SelectSection("BULLET", i)) continue;
    const char* name = gen.GetStringOrNull("B_NAME");
    if (!name) continue;
    BulletDef& b = BulletDefTable[i];
    b.name = Upper(name);
    const char* fileValue = gen.GetStringOrNull("B_FILENAME");
    const std::string file = fileValue ? fileValue : "";
    // The row counts as defined from here on, even if it turns out to have no model.
    b.defined = 1;
    b.armourPiercing = gen.GetInt("B_AP", 0);
    b.hit = gen.GetInt("B_HIT", 0);
    b.distance = gen.GetFloat("B_DIST", 0.0f);
    b.maxDistance = gen.GetFloat("B_MAXDIST", 0.0f);
    b.speed = gen.GetFloat("B_SPEED", 0.0f);
    b.collision = gen.GetFloat("B_COL", 0.0f);
    b.bounces = gen.GetInt("B_REBOND", 0);
    // B_TRANSPARENCY is a percentage: 30 gives an alpha of about 0.7. An absent key gives exactly
    // 1.0, which LoadBulletModel tests for to pick the opaque path.
    const float alpha = 1.0f - gen.GetFloat("B_TRANSPARENCY", 0.0f) * 0.01f;
    b.lifetime = gen.GetFloat("B_LIFETIME", 0.0f);
    b.physics = 0;
    b.firstVector = b.secondVector = Vec3{0.0f, 0.0f, 0.0f};
    b.physics = gen.GetInt("B_PHYSIC", 0);
    if (b.physics == 1) {
      b.gravity = Vec3{0.0f, gen.GetFloat("B_GRAVITY", 0.0f), 0.0f};
      b.mass = gen.GetFloat("B_MASS", 0.0f);
      // The flight divides by the mass: a thrown bullet without one would
      // fly off to infinity.
      if (b.mass <= 0.0f) {
        DebugStream << "BulletDefs: " << b.name << " has B_MASS " << b.mass << ", using 1.0\n";
        b.mass = 1.0f;
      }
    }
    // Without a file name, or with a missing or empty file, the row keeps its numbers but gets no
    // model, sequence, type or sounds.
    if (file.empty()) continue;
    const std::string path = file + ".DB";
    if (GetDataFileSize(path) == 0) continue;
    LoadBulletModel(gen, b, path, alpha);
  }
  gen.Close();
}

// The comparison is case-sensitive and the loader stores names in upper case, so a caller has to
// pass an upper-case name.
int FindBulletDefByName(const std::string& name) {
  for (int i = 0; i < kBulletDefCount; ++i)
    if (BulletDefTable[i].name == name) return i;
  return -1;
}

void ReleaseBullets() {
  for (BulletDef& b : BulletDefTable) {
    if (!b.defined) continue;
    // The slot number is reset right after the release, so the row no longer refers to a slot that
    // may be given to another model.
    ReleaseModelSlot(b.modelSlot);
    b.modelSlot = -1;
    EmptyDefinitionObject(b.model);
    b.defined = 0;
  }
  // This runs even when no row was defined, so projectiles are released on every call.
  ReleaseAllProjectiles();
}
