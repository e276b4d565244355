// The event windows and the note reader; see anim_events.h.
#include "characters/anim_events.h"

#include "characters/perso.h"
#include "characters/perso_anim_slots.h"
#include "characters/perso_frame_steps.h"
#include "characters/perso_moves.h"
#include "characters/perso_record.h"
#include "fx/effect_sequences.h"
#include "fx/fx_managers.h"
#include "platform/ascii.h"
#include "resources/level/bullet_defs.h"
#include "resources/level/weapon_defs.h"
#include "resources/scene/model_slots.h"
#include "script/presentation_commands.h"
#include "script/world_commands.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace {

// Fires the notes that an action's time passed since the previous step. GereAnimInfo goes through
// the rows, and the two window functions turn the span between the previous and current time into
// whole frames. For each frame RunAnimEvent finds a note, parses its columns and acts on its type
// letter. The windows make sense only while the stored previous action and time belong to the
// action now playing, so a changed action runs nothing.
constexpr int kSpeechPlacementX = 0xFFFF;
constexpr int kSpeechPlacementY = 0x10000;
constexpr float kFadeSeconds = 0.5f;

std::string Columns(const std::string& text, size_t from, size_t to) {
  // std::string::substr throws when it starts past the end, so short notes are caught here. The
  // range excludes `to`, and npos means the rest of the text.
  if (from >= text.size()) return std::string();
  return text.substr(from, std::min(to, text.size()) - from);
}

// A decimal number with optional leading blanks and sign; false without a
// digit.
bool ParseDecimal(const std::string& field, long* value) {
  size_t i = 0;
  while (i < field.size() && (field[i] == ' ' || field[i] == '\t')) ++i;
  bool negative = false;
  if (i < field.size() && (field[i] == '-' || field[i] == '+')) negative = field[i++] == '-';
  long v = 0;
  bool digits = false;
  for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) {
    digits = true;
    // Accumulation stops once v reaches 100000000, so the result is at most 999999999 and fits a
    // 32-bit long. Further digits are read but dropped.
    if (v < 100000000L) v = v * 10 + (field[i] - '0');
  }
  *value = negative ? -v : v;
  return digits;
}

// The owner model of a spawn: the mesh of the object's first node that has
// one.
CompiledMesh* FirstNodeMesh(const MeshObject& object) {
  for (const auto& node : object.nodes)
    if (node && node->mesh) return node->mesh;
  return nullptr;
}

// The W event: the sequence of that exact name plays on the hero's weapon
// ("FIRE_DEFAULT" is the weapon's own: its bullet's sequence) or on the
// character's second model.
void FindEventSequence(int row, const std::string& name) {
  Perso& p = PersoTable[row];
  const bool hero = row == HeroRow;
  // currentWeapon only decides whether the hero plays anything; the weapon itself comes from
  // defaultWeapon. That index is checked for the hero alone because other characters never use it
  // here.
  if (hero && p.currentWeapon == -1) return;
  const int weapon = p.defaultWeapon;
  if (hero && (weapon < 0 || weapon >= int(kWeaponDefCount))) return;
  FXGenManager* sequences = GenManagerList ? GenManagerList->FindManager(SequenceAPGenManager::kName) : nullptr;
  if (!sequences) return;
  SequenceAPGenerator* sequence = nullptr;
  if (hero && name == "FIRE_DEFAULT") {
    const int bullet = WeaponDefTable[weapon].bullet;
    // A bullet index out of range leaves the sequence null, and the event then ends without
    // playing.
    if (bullet >= 0 && bullet < kBulletDefCount) sequence = BulletDefTable[bullet].effectSequence;
  } else {
    sequence = static_cast<SequenceAPGenerator*>(sequences->FindGenerator(name));
  }
  if (!sequence) return;
  FXSpawnInfo spawn;
  spawn.name = p.instanceName;
  spawn.passCode = p.zoneCode;
  // The mesh and frame node come from the same object. For other characters that is the main
  // model, although the sequence plays on the second one.
  MeshObject& origin = hero ? WeaponDefTable[weapon].model : p.model;
  spawn.ownerModel = FirstNodeMesh(origin);
  spawn.frameNode = &origin.frame;
  sequence->Play(spawn, hero ? &WeaponDefTable[weapon].model : &p.secondModel);
}

// The Z event "A_B": effect B between the nodes A and A + "D".
void StartEventEffect(int row, const std::string& argument) {
  // The first and last underscores are used, so "HAND_TIP_SPARK" gives A = "HAND" and B = "SPARK"
  // and drops the middle. Without an underscore both are the whole text: "GUN" runs effect "GUN"
  // between "GUN" and "GUND".
  const size_t first = argument.find('_');
  const size_t last = argument.rfind('_');
  const std::string a = argument.substr(0, first);
  const std::string b = last == std::string::npos ? argument : argument.substr(last + 1);
  StartActionPointFXOnPerso(row, "ZZ", a.c_str(), (a + "D").c_str(), b.c_str(), 0.0f, 1.0f, 0.0f);
}

// Runs the events of frames first..last of one animation.
void RunFrames(int row, const AnimationSlot& slot, long first, long last) {
  for (long f = std::max(first, 0L); f <= last; ++f) RunAnimEvent(row, slot, int(f));
}

// The first frame after a step that ended at `previous`.
long FirstFrame(float previous) { return long(previous) + (previous > 0.0f ? 1 : 0); }

}  // namespace

AnimNote ParseAnimNote(const std::string& text) {
  AnimNote note;
  if (text.empty()) return note;
  note.type = UpperAscii(text[0]);
  note.hasFrame = ParseDecimal(Columns(text, 2, 11), &note.frame);
  // These fields overlap, and the note's type decides which is used. If the text from column 14 is
  // "OP GATE", argument14 is all of it, code is "OP" and name is "GATE"; column 16 is skipped.
  note.argument = Columns(text, 12, std::string::npos);
  note.argument14 = Columns(text, 14, std::string::npos);
  note.code = Columns(text, 14, 16);
  note.name = Columns(text, 17, std::string::npos);
  return note;
}

std::string FindAnimEvent(const AnimationSlot& slot, int frame) {
  if (slot.tracks.empty()) return std::string();
  const auto& events = slot.tracks.begin()->second.TrackEvents;
  // With events at 0, 8, 8 and 20 and frame 10, upper_bound gives 20 and the one before it is the
  // second 8; lower_bound then goes back to the first 8.
  auto after = events.upper_bound(float(frame));
  if (after == events.begin()) return std::string();
  const float at = std::prev(after)->first;
  return events.lower_bound(at)->second;
}

void RunAnimEvent(int row, const AnimationSlot& slot, int frame) {
  if (!ValidPersoRow(row)) return;
  const std::string text = FindAnimEvent(slot, frame);
  const AnimNote note = ParseAnimNote(text);
  // The lookup also returns earlier notes: a note of frame 8 is found again for frames 9 and 10.
  // Without this test it would fire on each of them until the next note.
  if (!note.hasFrame || note.frame != frame) return;
  switch (note.type) {
    case 'F': GetCharacterFireNode(row); break;
    case 'P':
      if (note.code == "OP")
        OpenDoorByName(note.name.c_str());
      else if (note.code == "CL")
        CloseDoorByName(note.name.c_str());
      break;
    case 'S': PlayAnimSound(row, note.argument); break;
    case 'T': {
      long id = 0;
      if (ParseDecimal(note.argument14, &id)) PersoSay(int(id), kSpeechPlacementX, kSpeechPlacementY, row, 0, 0);
      break;
    }
    case 'U':
      if (note.argument14 == "IN")
        StartFadeOut(kFadeSeconds);
      else
        StartFadeIn(kFadeSeconds);
      break;
    case 'W': FindEventSequence(row, note.argument14); break;
    case 'Z': StartEventEffect(row, note.argument14); break;
    default: break;
  }
}

void RunPrimaryAnimEvents(int row) {
  if (!ValidPersoRow(row)) return;
  Perso& p = PersoTable[row];
  // After a change of action prevActionTime still measures the old one, so the span between the
  // two times would mean nothing.
  if (p.actionTime < 0.0f || p.prevAction != p.stateCode) return;
  const AnimationSlot* slot = PersoAnimSlot(p, p.posture, p.stateCode);
  if (!slot) return;
  // No window runs past the animation's end frame, however long the step.
  const long end = long(p.actionLength);
  const long first = FirstFrame(p.prevActionTime);
  const long last = std::min(long(p.actionTime), end);
  // A time that went backwards means the animation looped. With length 32, going from 28.4 to 2.6
  // runs frames 29 to 31 and then 0 to 2.
  if (p.prevActionTime <= p.actionTime) {
    RunFrames(row, *slot, first, last);
  } else {
    RunFrames(row, *slot, first, std::min(long(p.actionLength - 1.0f), end));
    RunFrames(row, *slot, 0, last);
  }
}

void RunUpperAnimEvents(int row) {
  if (!ValidPersoRow(row)) return;
  Perso& p = PersoTable[row];
  if (p.upperAction == -1 || p.upperTime < 0.0f || p.prevUpperAction != p.upperAction) return;
  // There is no wrap here: an upper action whose time went backwards runs no events in that step.
  if (p.prevUpperTime > p.upperTime) return;
  const AnimationSlot* slot = PersoAnimSlot(p, p.posture, p.upperAction);
  if (!slot) return;
  RunFrames(row, *slot, FirstFrame(p.prevUpperTime), std::min(long(p.upperTime), long(p.upperLength)));
}

void GereAnimInfo() {
  for (int row = 0; row < kPersoCount; ++row) {
    Perso& p = PersoTable[row];
    if (!IsPersoPresent(&p) || !HasValidPosition(p) || (p.flags & kPersoFlagAnimFrozen)) continue;
    RunPrimaryAnimEvents(row);
    // The primary action's notes come first, so they fire before the upper action's when both are
    // crossed in one step.
    if (row == HeroRow && p.upperAction != -1) RunUpperAnimEvents(row);
  }
}
