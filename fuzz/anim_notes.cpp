// Fuzzes the animation event reader: every line of the input is an event
// note of a 64-frame animation, stored at the frame its own text names (or
// at its line number), and the animation's events of every frame run for a
// character, once straight through and once across the wrap.
#include "characters/action_table.h"
#include "characters/anim_events.h"
#include "characters/perso.h"
#include "characters/perso_record.h"
#include "resources/scene/model_slots.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr int kSlot = 999;
  constexpr int kRow = 1;
  constexpr int kMaxNotes = 16;
  AnimationSlot& slot = AnimationSlotTable[kSlot];
  slot = AnimationSlot{};
  slot.useCount = 1;
  slot.length = 64.0f;
  AnimTrack& track = slot.tracks["root"];
  const std::string input(reinterpret_cast<const char*>(data), size);
  size_t start = 0;
  for (int line = 0; line < kMaxNotes && start <= input.size(); ++line) {
    size_t end = input.find('\n', start);
    if (end == std::string::npos) end = input.size();
    const std::string text = input.substr(start, end - start);
    const AnimNote note = ParseAnimNote(text);
    const long frame = note.hasFrame && note.frame >= 0 && note.frame < 64 ? note.frame : line;
    track.TrackEvents.emplace(float(frame), text);
    start = end + 1;
  }

  Perso& p = PersoTable[kRow];
  p.life = 100;
  p.animHandles[0][A_WALK] = kSlot;
  p.stateCode = p.prevAction = A_WALK;
  p.actionLength = 64.0f;
  p.prevActionTime = 0.0f;
  p.actionTime = 63.5f;
  RunPrimaryAnimEvents(kRow);
  p.prevActionTime = 40.0f;
  p.actionTime = 10.0f;
  RunPrimaryAnimEvents(kRow);

  slot = AnimationSlot{};
  ResetPersoRecord(kRow);
  p.life = 0;
  p.animHandles[0][A_WALK] = -1;
  return 0;
}
