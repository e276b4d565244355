// The character commands: SetPersoPosture, which the action code shares
// with the scripts (see character_commands.h), and the scripts' instruction
// family. The family comes with the script commands; until then an
// instruction of this family, whose operands the machine has read by its
// layout, does nothing, except for what needs only the characters as they
// stand: loading a character (45), placing the current one (46), choosing
// it (47), the room test (83), the notice's yield when the name is found
// (56), and what the reading instructions store for a name that no living
// character has (92, 124, 128, 188).
#include "script/character_commands.h"

#include "characters/action_table.h"
#include "characters/perso.h"
#include "characters/perso_actions.h"
#include "characters/perso_placement.h"
#include "characters/perso_record.h"
#include "script/script_commands.h"
#include "script/script_lists.h"
#include "script/script_slots.h"
#include "script/script_vm.h"
#include "shell/clock.h"

namespace {

// The row of the living character the character-list position names; -1
// when none (or the position lies outside the list).
int NamedRow(uint32_t position) {
  const std::string* name = ScriptListEntry(kCharacterList, position);
  return name ? FindPersoRowByName(*name) : -1;
}

// Opcode 45: the first free row gets the character, and the slot owns and
// addresses it.
void LoadCharacter(uint32_t instance, uint32_t definition) {
  const int row = FindFreePersoRow();
  if (row == -1) return;
  const bool clockRunning = GameTime.frozen == 0.0;
  PauseGameTime();
  CurrentScriptSlot->ownerRow = row;
  CurrentScriptSlot->currentRow = row;
  LoadPersoByIndex(int(instance), int(definition), row);
  if (clockRunning) ResumeGameTime();
}

}  // namespace

void RunCharacterCommand(uint32_t opcode, const ScriptOperands& ops) {
  const ScriptOperandValue* v = ops.v;
  switch (opcode) {
    case 45: LoadCharacter(v[0].word, v[1].word); break;
    case 46: PlacePerso(ScriptPersoRowOrHero(), Vec3{v[0].f, v[1].f, v[2].f}); break;
    case 47: {
      // A dead body (life 1) is found by its name but not chosen.
      const int row = NamedRow(v[0].word);
      CurrentScriptSlot->currentRow = row >= 1 && PersoTable[row].life > 1 ? row : HeroRow;
      break;
    }
    case 56:
      if (NamedRow(v[0].word) != -1) ScriptYield = 1;
      break;
    case 83:
      if (IsPersoInRoom(ScriptPersoRowOrHero(), int(v[0].word))) ScriptSkip();
      break;
    case 92:
      if (NamedRow(v[0].word) == -1) StoreScriptVariable(v[1].word, 0);
      break;
    case 124:
      if (NamedRow(v[0].word) == -1) StoreScriptVariable(v[2].word, -1);
      break;
    case 128:
      if (NamedRow(v[0].word) == -1) StoreScriptVariable(v[1].word, -1);
      break;
    case 188:
      if (NamedRow(v[0].word) == -1)
        for (int k = 1; k <= 3; ++k) StoreScriptVariable(v[k].word, -1);
      break;
    default: break;
  }
}

namespace {
constexpr int kModeDown = 19;
}  // namespace

void SetPersoPosture(int row, int posture) {
  if (row < 0 || row >= kPersoCount) return;
  Perso& p = PersoTable[row];
  if (p.aiMode == kModeDown || (p.stateCode >= A_IMPACT_JG1 && p.stateCode <= A_IMPACT_JD2)) return;
  p.posture = posture;
  ClearPersoAction(row);
  StartPersoAction(row, A_STAT, 0.0f);
}
