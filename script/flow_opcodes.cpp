// The flow, variable and script-control instructions: arithmetic, tests,
// the once-tests, waits, jumps, starting and stopping scripts, and the
// level flow (level change, level end, end of the game).
#include "characters/perso_placement.h"
#include "frontend/credits.h"
#include "media/game/sound_manager.h"
#include "script/level_script_data.h"
#include "script/script_commands.h"
#include "script/script_decode.h"
#include "script/script_lists.h"
#include "script/script_slots.h"
#include "script/script_vm.h"
#include "shell/clock.h"
#include "shell/debug_stream.h"
#include "shell/frame_state.h"

namespace {

// Opcode 14: d = A, or d = A op B.
void Arithmetic() {
  bool hasDestination = false;
  uint32_t d = 0;
  if (ReadWord() == kTagVariable) {
    hasDestination = true;
    d = ReadWord();
  }
  ReadWord();  // a word the machine ignores
  const uint32_t tagA = ReadWord();
  if (tagA == kTagInt || tagA == kTagFixed || tagA == kTagVariable) {
    const uint32_t word = ReadWord();
    const int32_t a = tagA == kTagVariable ? LoadScriptVariable(word) : int32_t(word);
    if (hasDestination) StoreScriptVariable(d, a);
  }
  const uint32_t tagB = ReadWord();
  if (!IsValueTag(tagB)) {
    UnreadWord();  // an assignment: the word starts the next instruction
    return;
  }
  const uint32_t word = ReadWord();
  const int32_t b = tagB == kTagVariable ? LoadScriptVariable(word) : int32_t(word);
  const uint32_t op = ReadWord();
  if (op < kOperatorMultiply || op > kOperatorAdd) {
    UnreadWord();
    return;
  }
  if (!hasDestination || ScriptFaulted()) return;
  const uint32_t current = uint32_t(LoadScriptVariable(d));
  uint32_t result = current;
  if (op == kOperatorSubtract) {
    result = current - uint32_t(b);
  } else if (op == kOperatorAdd) {
    result = current + uint32_t(b);
  } else {
    result = current * uint32_t(b);  // 244 and 245 both multiply
  }
  StoreScriptVariable(d, int32_t(result));
}

// Opcode 34: a list of tagged values, read and left alone.
void SkipTagList() {
  const uint32_t n = ReadWord();
  for (uint32_t i = 0; i < n && !ScriptFaulted(); ++i) {
    const uint32_t tag = ReadWord();
    if (tag == kTagInt || tag == kTagFixed || tag == kTagListItem || tag == kTagVariable) ReadWord();
  }
}

// Opcodes 82 and 89: the flag's entry, or the stop of the slot.
uint8_t* OnceFlag(uint32_t f) {
  if (f < ScriptOnceFlags.size()) return &ScriptOnceFlags[f];
  ScriptFault(ScriptOnceFlagOutside(f, ScriptOnceFlags.size()));
  return nullptr;
}

// Opcodes 82 and 89: when the flag is set the jump that follows runs;
// otherwise the test after the jump decides, once.
template <typename Test>
void OnceTest(Test test) {
  uint8_t* flag = OnceFlag(ReadWord());
  if (!flag || *flag == 1) return;
  ScriptSkip();
  if (test() == 1 && !ScriptFaulted()) {
    ScriptSkip();
    *flag = 1;
  }
}

const std::string* ScriptNameOperand() { return ScriptListEntry(kScriptList, ReadWord()); }

// Opcode 68: a script already there is left running (or resumed); a new
// one loads into a free slot with the game clock held.
void StartScript() {
  const std::string* name = ScriptNameOperand();
  if (!name || ScriptFaulted()) return;
  const int slot = FindSlotForScript(*name);
  if (slot == -1) return;
  const bool clockRunning = GameTime.frozen == 0.0;
  PauseGameTime();
  LoadScriptIntoSlot(ScriptLevelName, *name, slot);
  if (clockRunning) ResumeGameTime();
}

void SetScriptState(int state) {
  const std::string* name = ScriptNameOperand();
  if (name && !ScriptFaulted()) SetScriptStateByName(*name, state);
}

// Opcodes 213 and 229: the game frame task stops, every sound stops and the
// credits run.
void EndOfTheGame() {
  DebugStream << "The game ends: the credits roll\n";
  FrameTask.Stop();
  GameSoundManager.StopChannelsByKind(0);
  StartCredits(1);
  ScriptYield = 1;
}

}  // namespace

void RunFlowOpcode(uint32_t opcode) {
  ScriptSlot& slot = *CurrentScriptSlot;
  switch (opcode) {
    case 14: Arithmetic(); break;
    case 31:
    case 35:
      if (EvalCondition() == 1 && !ScriptFaulted()) ScriptSkip();
      break;
    case 34: SkipTagList(); break;
    case 64: {
      const float hundredths = ReadFloatOperand();
      if (ScriptFaulted()) break;
      SetWaitTime(hundredths * 0.01f);
      ScriptYield = 1;
      break;
    }
    case 66: ScriptYield = 1; break;
    case 67: {
      const int32_t offset = int32_t(ReadWord());
      if (!ScriptFaulted()) ScriptJumpBy(offset);
      break;
    }
    case 68: StartScript(); break;
    case 71:
      slot.waitKind = kWaitNone;
      slot.runState = kScriptRunning;
      break;
    case 72: {
      slot.pc = slot.instructionStart;
      slot.waitKind = kWaitNone;
      const std::string name = slot.name;  // the slot is cleared by name
      SetScriptStateByName(name, kScriptFree);
      ScriptYield = 1;
      break;
    }
    case 82:
      OnceTest([] {
        const uint32_t zone = ReadWord();
        return ScriptFaulted() ? 0 : IsPersoInZone(ScriptPersoRowOrHero(), int(zone));
      });
      break;
    case 84: SetScriptState(kScriptPaused); break;
    case 85: SetScriptState(kScriptRunning); break;
    case 86: SetScriptState(kScriptFree); break;
    case 89: OnceTest([] { return EvalCondition(); }); break;
    case 105: ReadWord(); break;
    case 143: {
      const int32_t level = ReadIntOperand();
      if (ScriptFaulted() || level == ScriptLevelNumber) break;
      RequestedLevel = uint8_t(level);
      LevelChangeRequested = 1;
      ScriptYield = 1;
      break;
    }
    case 197: {
      const float hundredths = ReadFloatOperand();
      if (ScriptFaulted()) break;
      if (hundredths == 0.0f) {
        ReleaseKeyWaitScripts();
        break;
      }
      SetWaitKey(hundredths * 0.01f);
      KeyWaitPending = 1;
      ScriptYield = 1;
      break;
    }
    case 198:
      // The level's end: the frame task hands over to the menus.
      MenuRequestA = 1;
      ScriptYield = 1;
      break;
    case 199:
    case 204:
    case 208: StoreVariable(0); break;
    case 213: EndOfTheGame(); break;
    case 229:
      for (int i = 0; i < 6; ++i) ReadFloatOperand();
      ReadWord();
      if (!ScriptFaulted()) EndOfTheGame();
      break;
    case 256: {
      const uint32_t on = ReadWord();
      if (!ScriptFaulted()) AnimSounds2D = on != 0 ? 1 : 0;
      break;
    }
    default: break;
  }
}
