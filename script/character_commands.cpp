// The character instructions: each reads its operands by its layout (the
// machine did) and works on the slot's current character or on a character
// named by the level's character list. A name that no living character has
// makes an instruction do nothing, except where a reading instruction
// stores its "not found" value.
#include "script/character_commands.h"

#include "characters/perso.h"
#include "characters/perso_actions.h"
#include "characters/perso_goal_moves.h"
#include "characters/perso_lights.h"
#include "characters/perso_moves.h"
#include "characters/perso_placement.h"
#include "characters/perso_record.h"
#include "characters/perso_script_setters.h"
#include "characters/traject_players.h"
#include "characters/zone_character_lists.h"
#include "math/quaternion.h"
#include "resources/level/object_queries.h"
#include "script/presentation_commands.h"
#include "script/script_commands.h"
#include "script/script_lists.h"
#include "script/script_slots.h"
#include "script/script_vm.h"
#include "shell/clock.h"
#include "shell/debug_stream.h"
#include "weapons/damage.h"

#include <cmath>
#include <numbers>

namespace {

constexpr float kHalfPi = std::numbers::pi_v<float> / 2.0f;
constexpr float kPi = std::numbers::pi_v<float>;
constexpr int kCharacterFollower = 2;

// The row of the living character the character-list position names; -1
// when none (or the position lies outside the list).
int NamedRow(uint32_t position) {
  const std::string* name = ScriptListEntry(kCharacterList, position);
  return name ? FindPersoRowByName(*name) : -1;
}

// Opcode 45: the first free row gets the character, and the slot owns and
// addresses it.
void LoadCharacter(uint32_t instance, uint32_t definition) {
  // With no free row the function leaves before the clock or the slot is touched, so the slot
  // keeps addressing its former character.
  const int row = FindFreePersoRow();
  if (row == -1) return;
  // The clock's state is remembered because the caller may already hold it: it is resumed below
  // only if it was running here, so a hold made elsewhere outlives the load.
  const bool clockRunning = GameTime.frozen == 0.0;
  PauseGameTime();
  CurrentScriptSlot->ownerRow = row;
  CurrentScriptSlot->currentRow = row;
  LoadPersoByIndex(int(instance), int(definition), row);
  if (clockRunning) ResumeGameTime();
}

// Opcode 46, with a debug line saying where the character stands (the
// end-to-end runs read where a level's characters start).
void PlaceCharacter(int row, const Vec3& position) {
  PlacePerso(row, position);
  // This check protects the table read for the debug line; the placement above has already been
  // asked for with the row as given. The line prints the position read back from the character,
  // rounded to whole units.
  if (!ValidPersoRow(row)) return;
  const Perso& p = PersoTable[row];
  DebugStream << "Script " << (CurrentScriptSlot ? CurrentScriptSlot->name : std::string("?")) << ": " << p.instanceName << " placed at ("
              << std::lround(p.position.x) << ", " << std::lround(p.position.y) << ", " << std::lround(p.position.z)
              << ")\n";
}

// Opcodes 49 and 50. A script action name the action table lacks names no
// action: nothing starts and nothing waits.
void StartScriptAction(int row, uint32_t position, bool wait) {
  const int action = ScriptActionId(position);
  if (action < 0) return;
  StartPersoAction(row, action, 1.0f);
  if (!wait) return;
  // The busy flag is cleared at every action end, so it is raised after the new action has
  // started. Raised earlier, the end of the former action could clear it and the slot's wait would
  // be over at once.
  SetPersoBusy(row);
  SetWaitPerso();
}

// Opcodes 111 to 114, 172 and 173.
Quaternion ScriptOrientation(uint32_t opcode) {
  // Opcode 111 has no case of its own and takes the default, the identity. The others are quarter
  // or half turns about one axis: 113 turns +90 degrees about z, which is roughly (0, 0, 0.707,
  // 0.707) with w last.
  switch (opcode) {
    case 112: return QuatFromAxisAngle(UnitZ, kPi);
    case 113: return QuatFromAxisAngle(UnitZ, kHalfPi);
    case 114: return QuatFromAxisAngle(UnitZ, -kHalfPi);
    case 172: return QuatFromAxisAngle(UnitX, -kHalfPi);
    case 173: return QuatFromAxisAngle(UnitX, kHalfPi);
    default: return Quaternion{0.0f, 0.0f, 0.0f, 1.0f};
  }
}

// A flag bit that v = 1 sets and any other value clears (or the reverse
// when `setOnOne` is false).
void SetFlagBit(uint32_t& word, uint32_t bit, uint32_t v, bool setOnOne) {
  // The bit is set when both sides agree. With setOnOne true, 1 sets and 0 clears; with it false,
  // 1 clears and 0 sets. A value such as 2 counts as "not 1" and acts like 0.
  if ((v == 1) == setOnOne)
    word |= bit;
  else
    word &= ~bit;
}

// The named-character instructions whose effect needs the row; false for
// an opcode that is not one of them.
bool RunNamedCommand(uint32_t opcode, const ScriptOperandValue* v, int row) {
  // The row is used as an index without a check, so the caller has to rule out -1 first. v[0] is
  // the name already resolved to that row; the instruction's own operands start at v[1].
  Perso& p = PersoTable[row];
  switch (opcode) {
    case 79: AttachPersoToTraject(row); return true;
    case 90: DamagePersoByScript(row, v[1].i); return true;
    case 91: AddPersoLife(row, v[1].i); return true;
    // For the reading instructions the operand is the number of the variable to write, not a
    // value; here v[1] receives the life.
    case 92: StoreScriptVariable(v[1].word, p.life); return true;
    case 93: SetPersoLife(row, v[1].i); return true;
    case 102: SetPersoAiKind(row, int(v[1].word)); return true;
    case 108: p.flags &= ~kPersoFlagRunning; return true;
    case 109: p.flags |= kPersoFlagRunning; return true;
    case 124: StoreScriptVariable(v[2].word, FindNearestTrajectPoint(row, int(v[1].word))); return true;
    case 128: StoreScriptVariable(v[1].word, p.patrolPoint); return true;
    case 136: RemoveBodyPartFaces(row, v[1].i); return true;
    case 137: RestoreBodyPartFaces(row, v[1].i); return true;
    case 138: p.fieldOfView = uint32_t(v[1].i); return true;
    case 139: p.speedRot = v[1].f; return true;
    case 140: ClearPersoTraject(row); return true;
    case 144:
      // The slot's character is the one that perceives and the named one is perceived. ScriptSkip
      // steps over the jump that follows, so the script takes that jump when the other has not
      // been seen.
      if (PersoPerceives(ScriptPersoRowOrHero(), row)) ScriptSkip();
      return true;
    // The one inverted flag here: 1 clears the bit and any other value sets it.
    case 167: SetFlagBit(p.flags2, 0x200, v[1].word, false); return true;
    case 175: SetFlagBit(p.flags, kPersoFlagInvulnerable, v[1].word, true); return true;
    case 180:
      // The light call is made just before the flag bit is cleared, and for the hero's row alone;
      // other characters merely lose the bit.
      if (v[1].word != 1 && row == HeroRow) SwitchHeroLight(p.drawStyle, 0);
      SetFlagBit(p.flags, 0x2, v[1].word, true);
      return true;
    case 183:
      SetFlagBit(p.flags, kPersoFlagScriptMark, v[1].word, true);
      // Taking the mark away also resets the marker's time, so no old time is left for the next
      // mark.
      if (v[1].word != 1) p.targetMarkerTime = 0.0f;
      return true;
    case 187: SetPersoModelAlpha(row, v[1].f); return true;
    case 188:
      // Truncation goes toward zero, so -3.7 is stored as -3 and 3.7 as 3. The three variables are
      // given separately and need not be neighbours.
      StoreScriptVariable(v[1].word, int32_t(std::trunc(p.position.x)));
      StoreScriptVariable(v[2].word, int32_t(std::trunc(p.position.y)));
      StoreScriptVariable(v[3].word, int32_t(std::trunc(p.position.z)));
      return true;
    case 189: SetFlagBit(p.flags, kPersoFlagNotEnemy, v[1].word, true); return true;
    case 196: p.notHeroClass = int32_t(v[1].word); return true;
    case 217: p.mayFlee = int32_t(v[1].word); return true;
    case 218: p.pathAllowed = int32_t(v[1].word); return true;
    case 221: SetPersoRandomSurroundSlot(ScriptPersoRowOrHero(), row); return true;
    case 222: SetPersoSurroundSlot(ScriptPersoRowOrHero(), row, v[1].i); return true;
    case 223: SetPersoSurroundSlotNotice(ScriptPersoRowOrHero(), row, v[1].i); return true;
    case 224: SetPersoTargetOf(ScriptPersoRowOrHero(), row); return true;
    default: return false;
  }
}

// The instructions whose first operand names a character.
bool NamesCharacterFirst(uint32_t opcode) {
  // This list has to hold the same opcodes as the switch in RunNamedCommand. One listed only here
  // would be consumed without effect; one handled only there would not be reached, because
  // RunCharacterCommand asks this function first.
  switch (opcode) {
    case 79: case 90: case 91: case 92: case 93: case 102: case 108: case 109: case 124: case 128:
    case 136: case 137: case 138: case 139: case 140: case 144: case 167: case 175: case 180: case 183:
    case 187: case 188: case 189: case 196: case 217: case 218: case 221: case 222: case 223: case 224:
      return true;
    default: return false;
  }
}

// What a reading instruction stores for a name no living character has.
void StoreNotFound(uint32_t opcode, const ScriptOperandValue* v) {
  // The variable operands must match those in RunNamedCommand: 124 writes to v[2], the others
  // start at v[1]. A missing character reads as life 0, while the point numbers and coordinates
  // read as -1. Opcode 144 stores nothing and does not skip, so its following jump runs.
  switch (opcode) {
    case 92: StoreScriptVariable(v[1].word, 0); break;
    case 124: StoreScriptVariable(v[2].word, -1); break;
    case 128: StoreScriptVariable(v[1].word, -1); break;
    case 188:
      for (int k = 1; k <= 3; ++k) StoreScriptVariable(v[k].word, -1);
      break;
    default: break;
  }
}

}  // namespace

// The operands arrive already decoded, so the numbers in v follow each opcode's layout.
// Instructions that name their character first are finished in the first branch; the rest work on
// the slot's character or look up names themselves.
void RunCharacterCommand(uint32_t opcode, const ScriptOperands& ops) {
  const ScriptOperandValue* v = ops.v;
  if (NamesCharacterFirst(opcode)) {
    const int row = NamedRow(v[0].word);
    if (row == -1)
      StoreNotFound(opcode, v);
    else
      RunNamedCommand(opcode, v, row);
    return;
  }
  const int cur = ScriptPersoRowOrHero();
  // p is null when the slot's row is not valid, and the cases that touch fields directly test it.
  // The operations called with cur receive the row unchecked.
  Perso* p = ValidPersoRow(cur) ? &PersoTable[cur] : nullptr;
  switch (opcode) {
    case 45: LoadCharacter(v[0].word, v[1].word); break;
    case 46: PlaceCharacter(cur, Vec3{v[0].f, v[1].f, v[2].f}); break;
    case 47: {
      // A dead body (life 1) is found by its name but not chosen.
      const int row = NamedRow(v[0].word);
      // The row is tested before the table is read, so -1 does not become an index. A character in
      // row 3 with life 2 is chosen; with life 1, or with an unknown name, the slot falls back to
      // the hero. The slot's ownerRow stays as it was.
      CurrentScriptSlot->currentRow = row >= 1 && PersoTable[row].life > 1 ? row : HeroRow;
      break;
    }
    case 49: StartScriptAction(cur, v[0].word, false); break;
    case 50: StartScriptAction(cur, v[0].word, true); break;
    case 51: SetPersoPosture(cur, v[0].i); break;
    case 52: WalkPersoTo(cur, Vec3{v[0].f, v[1].f, v[2].f}); break;
    case 54: RunPersoTo(cur, Vec3{v[0].f, v[1].f, v[2].f}); break;
    case 56: {
      const int row = NamedRow(v[0].word);
      // An unknown name leaves before the yield, so the script carries on without giving up its
      // turn.
      if (row == -1) break;
      ScriptPersoNotice(cur, row);
      ScriptYield = 1;
      break;
    }
    case 65:
      if (!IsPersoIdle(cur)) ScriptRetry();
      break;
    case 73: StartPersoOnTraject(int(v[0].word), v[1].i, kCharacterFollower, cur, 1.0f); break;
    case 75: SetPersoStanding(cur, v[0].i != 0 ? 1 : 0); break;
    case 76: SetPersoTraject(cur, int(v[0].word)); break;
    case 77: PlacePersoOnTrajectPoint(cur, int(v[0].word), 0); break;
    case 78: PlacePersoOnTrajectPoint(cur, int(v[0].word), v[1].i); break;
    case 83:
      if (IsPersoInRoom(cur, int(v[0].word))) ScriptSkip();
      break;
    case 88:
      // Without a valid character the test counts as failed: nothing is skipped and the jump that
      // follows runs.
      if (p && p->aiMode == int32_t(v[0].word)) ScriptSkip();
      break;
    case 101: {
      const int row = NamedRow(v[0].word);
      // A body with life 1 can still be found by name, so finding the row is not enough to pass
      // the test.
      if (row != -1 && PersoTable[row].life > 1) ScriptSkip();
      break;
    }
    case 111: case 112: case 113: case 114: case 172: case 173:
      OrientPerso(cur, ScriptOrientation(opcode), int(v[0].word));
      break;
    case 115: SetPersoHeading(cur, v[0].i); break;
    // The variable is written even without a valid character, with 0, so it does not keep an older
    // value.
    case 141: StoreScriptVariable(v[0].word, p ? p->posture : 0); break;
    case 152: {
      // The speaker's name is the fourth operand, so this opcode is not in NamesCharacterFirst and
      // does its own lookup. The slot's character plays no part, and v[4] is not passed on.
      const int row = NamedRow(v[3].word);
      if (row != -1) PersoSay(v[0].i, int(v[1].word), int(v[2].word), row, 0, int(v[5].word));
      break;
    }
    case 153:
      if (p) {
        p->item = v[0].i;
        p->itemCount = v[1].i;
      }
      break;
    case 157: {
      const std::string* name = ScriptListEntry(kObjectList, v[0].word);
      if (p && name && p->floorObjectIndex == FindObjectIndexByName(*name)) ScriptSkip();
      break;
    }
    case 158:
      if (p) p->viewDistance = v[0].f;
      break;
    case 159:
      if (p && p->speechActive != 0) ScriptSkip();
      break;
    case 210: RestartHeroIdle(); break;
    case 211: ReleaseHeroPosture(); break;
    case 212:
      // The operands run action, position, heading, while the call takes the heading before the
      // position; hence v[4] ahead of v[1] to v[3].
      StartHeroScriptedMove(ScriptActionId(v[0].word), v[4].i, Vec3{v[1].f, v[2].f, v[3].f});
      break;
    case 219: SetPersoMayDodge(cur, int(v[0].word)); break;
    case 220: SetPersoMode8Option(cur, int(v[0].word), v[1].f); break;
    case 225: {
      const int a = NamedRow(v[0].word), b = NamedRow(v[1].word);
      // Both names must resolve; if either is missing, the call is left out and no single target
      // is set.
      if (a != -1 && b != -1) SetPersoTwoTargets(cur, a, b);
      break;
    }
    case 233: SetPersoFrozen(cur, int(v[0].word)); break;
    case 235: RemovePersoLaser(cur); break;
    case 236:
      if (const std::string* name = ScriptListEntry(kTrajectList, v[0].word)) BindPersoToPath(cur, name->c_str());
      break;
    case 237: UnbindPersoPath(cur); break;
    case 238:
    case 239:
    case 240: {
      const int record = v[0].i;
      // The index is read as signed so that a negative operand is caught here. This check covers
      // all three opcodes, and 240 depends on it directly because it indexes the table itself.
      if (record < 0 || record >= kZoneCharacterListCount) {
        DebugStream << "Script " << CurrentScriptSlot->name << ": opcode " << opcode << " gives zone record index "
                    << record << ", outside the table\n";
      } else if (opcode == 238) {
        AttachPersoToZoneNoData(record, cur);
      } else if (opcode == 239) {
        AttachPersoToZone(record, cur, int32_t(v[1].word));
      } else {
        // Opcode 240 just records the row in the zone's entry and calls neither of the attach
        // operations used by 238 and 239.
        ZoneCharacterLists[record].boundWord = cur;
      }
      break;
    }
    default: break;  // 190 to 195 and 203 do nothing
  }
}
