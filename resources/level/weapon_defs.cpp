// Reading WEAPONS.GEN into the weapon table; see weapon_defs.h.
#include "resources/level/weapon_defs.h"

#include "resources/archive_manager.h"
#include "resources/data_file.h"
#include "resources/gen_file.h"
#include "resources/level/bullet_defs.h"
#include "resources/level/definition_models.h"
#include "resources/level/item_defs.h"
#include "resources/level/object_queries.h"
#include "resources/scene/compiled_mesh.h"
#include "resources/scene/model_load_scope.h"
#include "resources/scene/model_slots.h"
#include "shell/fatal_error.h"

WeaponDef WeaponDefTable[kWeaponDefCount];
static_assert(std::size(WeaponDefTable) == 9);

namespace {

Frame* NodeFrame(MeshObject& model, const char* name) {
  MeshNode* node = FindObjectFrameByName(model, name);
  return node ? &node->frame : nullptr;
}

Frame* NodeFrame(MeshObject& model, const char* name, const char* fallback) {
  Frame* frame = NodeFrame(model, name);
  return frame ? frame : NodeFrame(model, fallback);
}

void LoadWeaponModel(WeaponDef& w) {
  w.loaded = 1;
  {
    ModelLoadScope scope(false);  // CurrentSceneDb is left empty
    w.modelSlot = LoadDefinitionModelSlot(w.modelFile, kCompileRender | kCompileRedMarks);
    InstanceSceneNodes(CurrentSceneDb, "", ModelSlotTable[w.modelSlot].meshes, w.model);
  }
  w.fireFrame = NodeFrame(w.model, "FIRE", "FIRE1");
  w.targetFrame = NodeFrame(w.model, "TARGET", "TARGET1");
  w.secondFireFrame = NodeFrame(w.model, "FIRE2");
  w.secondTargetFrame = NodeFrame(w.model, "TARGET2");
  w.laserFrame = NodeFrame(w.model, "Lazer");
  w.laserEndFrame = NodeFrame(w.model, "Lazerd");
  FrameSetPosition(&w.model.frame, WorldFrame(), Vec3{0.0f, 0.0f, 0.0f});
  FrameSetOrientation(&w.model.frame, WorldFrame(), Quaternion{0.0f, 0.0f, 0.0f, 1.0f});
}

}  // namespace

void InitAllWeapons() {
  GenFile gen;
  gen.Open("DATAS/GENs/WEAPONS.GEN");
  TheArchiveManager().SelectArchive("Objects");
  const int n = gen.GetInt("MAX_WEAPON", 0);
  if (n > kWeaponDefCount) RaiseGameError(0, "(InitAllWeapons) MAX_INIT_WEAPON REACH!!!");
  for (WeaponDef& w : WeaponDefTable) w.loaded = w.attached = 0;
  for (int i = 0; i < n; ++i) {
    WeaponDef& w = WeaponDefTable[i];
    gen.SelectSection("WEAPON", i);  // absent: the previous section stays
    w.name = FieldText(gen.GetString("W_NAME", ""), kWeaponNameWidth);
    const std::string file = gen.GetString("W_WEAPON", "");
    const char* bullet = gen.GetStringOrNull("W_BULLET");
    w.bullet = bullet ? FindBulletDefByName(bullet) : -1;
    w.flashScale = gen.GetFloat("W_FLASHSCALE", 1.0f);
    if (w.flashScale == 0.0f) w.flashScale = 1.0f;
    w.flashTime = gen.GetFloat("W_FLASHTIME", 0.1f);
    if (w.flashTime == 0.0f) w.flashTime = 0.1f;
    w.sound = FieldText(gen.GetString("W_SOUND", ""), kWeaponSoundWidth);
    w.defined = 1;
    w.dropFlag = gen.GetInt("W_FLAGDROP", 0);
    w.magic = gen.GetFloat("W_MAGIC", 0.0f);
    const char* reload = gen.GetStringOrNull("W_RELOAD");
    const int reloadItem = reload ? FindItemByName(reload) : -1;
    w.reloadItem = reloadItem >= 0 ? reloadItem : kDefaultReloadItem;
    w.magazineSize = gen.GetInt("W_MAXBULLET", 0);
    w.bulletsLoaded = 0;
    // The ".DB" stays inside the field.
    w.modelFile = FieldText(file.c_str(), kWeaponModelFileWidth - 3) + ".DB";
    if (GetDataFileSize(w.modelFile) == 0) continue;
    LoadWeaponModel(w);
    w.drawLaser = gen.GetInt("W_DRAWLASER", 1);
    w.shootMode = gen.GetInt("W_SHOOTB", 1);
    w.shootSound = gen.GetString("W_SHOOT_SFX", "");
  }
  gen.Close();
}

void ReleaseWeapons() {
  for (WeaponDef& w : WeaponDefTable) {
    if (!w.loaded) continue;
    ReleaseModelSlot(w.modelSlot);
    w.modelSlot = -1;
    EmptyDefinitionObject(w.model);
    w.loaded = 0;
    if (w.attached == 1) FrameDetach(&w.model.frame, true);
    w.attached = 0;
  }
}

void ClearLoadedBullets() {
  for (WeaponDef& w : WeaponDefTable) w.bulletsLoaded = 0;
}
