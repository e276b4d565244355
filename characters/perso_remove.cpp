// Emptying a character row, and the script's kill; see perso_record.h.
#include "characters/perso_record.h"

#include "characters/cachettes.h"
#include "characters/perso.h"
#include "characters/perso_services.h"
#include "characters/perso_types.h"
#include "fx/model_effects_release.h"
#include "resources/level/perso_library.h"
#include "resources/scene/model_slots.h"
#include "script/script_slots.h"
#include "shell/clock.h"
#include "weapons/world_objects.h"

namespace {

constexpr int kStuckInCharacter = 2;

void EmptyModel(MeshObject& object) {
  FrameAssign(&object.frame, *WorldFrame());
  object.nodes.clear();
}

}  // namespace

// The game clock is held while the row empties; a clock that was already
// held (a paused game) stays held.
void RemovePerso(int row) {
  if (!ValidPersoRow(row)) return;
  Perso& p = PersoTable[row];
  if (p.aiPoint) p.aiPoint->RemoveOccupant(row);
  p.aiPoint = nullptr;
  delete p.drawStyle;
  p.drawStyle = nullptr;
  ReleasePersoType(&p);
  if (p.life == 0) return;
  const bool clockRunning = GameTime.frozen == 0.0;
  PauseGameTime();
  // The effects let go of the skin mesh and of every node before the
  // nodes are freed below.
  ReleaseModelEffects(PersoSkinMesh(p), {&p.model, &p.secondModel});
  ReleaseStuckProjectiles(kStuckInCharacter, row);
  StopPersoTrajects(row);
  StopPersoScripts(row);
  p.life = 0;
  EmptyModel(p.model);
  EmptyModel(p.secondModel);
  p.lightMap.Clear();
  for (auto& group : p.animHandles) {
    for (int32_t& handle : group) {
      if (handle != -1) ReleaseAnimationSlot(handle);
      handle = -1;
    }
  }
  // A row with a model has taken its definition's animation set too.
  if (PersoLibraryInstance && p.modelSlot != -1) {
    PersoLibraryInstance->ReleaseAnimSet(p.definitionName);
    PersoLibraryInstance->ReleaseModelBySlot(p.modelSlot);
  }
  p.modelSlot = -1;
  p.row = -1;
  if (clockRunning) ResumeGameTime();
}

void KillPersoByScript(int row) {
  if (!ValidPersoRow(row)) return;
  KillCharacter(row);
  PersoTable[row].life = 1;
  PersoTable[row].deadBodyTime = 0.0f;
}
