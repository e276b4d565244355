// Reading a character row from its definition file; see perso_loader.h.
#include "resources/level/perso_loader.h"

#include "characters/perso.h"
#include "characters/perso_services.h"
#include "platform/ascii.h"
#include "resources/gen_file.h"
#include "resources/level/object_queries.h"
#include "resources/level/perso_anims.h"
#include "resources/level/perso_attacks.h"
#include "shell/debug_stream.h"

#include <string>

namespace {

// Builds one character row from its definition file: the model path comes first, then model, mesh
// state, animations, action and attacks, and last the torso frame looked up in the loaded
// skeleton. One open GenFile serves all steps, and its selected section is shared state. A missing
// key reads as empty text.
std::string TextOf(GenFile& file, const char* key) {
  const char* value = file.GetStringOrNull(key);
  return value ? std::string(value) : std::string();
}

}  // namespace

// A row whose definition file cannot be read keeps only its names.
void LoadPersoDefinition(int row) {
  if (row < 0 || row >= kPersoCount) return;
  Perso& p = PersoTable[row];
  std::string path = "DATAS/GENs/" + p.definitionName + ".GEN";
  GenFile file;
  if (!file.Open(path)) {
    DebugStream << "LoadPerso: no definition file " << path << " for row " << row << '\n';
    return;
  }
  file.SelectSection(nullptr, 0);
  // DIRECTORY "Persos/" and NAME "Hero" give "PERSOS/HERO.DB" after upper-casing; with both keys
  // absent only ".DB" remains.
  std::string model = TextOf(file, "DIRECTORY") + TextOf(file, "NAME") + ".DB";
  UpperCaseAscii(model);

  LoadPersoModel(row, model);
  ResetPersoMeshState(row);
  LoadAnimPersoShared(row, file);
  ResetPersoAction(row);
  InitGenAttackPerso(row, file);

  // Reading the attacks moves through their own sections, so the selection is set again before
  // FRAME_TORSE is looked up.
  file.SelectSection(nullptr, 0);
  p.torsoFrame = nullptr;
  if (file.FindKey("FRAME_TORSE") && p.skeleton) {
    if (MeshNode* node = FindNodeFrameByName(*p.skeleton, GenValueBuffer)) p.torsoFrame = &node->frame;
  }
  file.Close();
  if (row == 0) ComputePersoGroupPoses(row);
}
