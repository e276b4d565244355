// Animation events: the notes an animation carries on its first track, one
// per frame, that fire a shot, open or close a door, play a sound, make the
// character speak, fade the screen or start an effect when the action's
// time crosses their frame. Each whole frame crossed is looked up once.
#pragma once

#include <string>

struct AnimationSlot;

// The fields of a note, read at fixed columns: the type letter at 0
// (upper-cased), the frame number in columns 2 to 10, an argument from
// column 12, and for the two-field types a code in columns 14 and 15 with a
// name from 17, or an argument from 14. Columns past the note's end read as
// empty; a frame field without digits gives no frame.
struct AnimNote {
  char type = 0;
  bool hasFrame = false;
  long frame = 0;
  std::string argument;    // from column 12
  std::string argument14;  // from column 14
  std::string code;        // columns 14 and 15
  std::string name;        // from column 17
};
AnimNote ParseAnimNote(const std::string& text);

// The note at frame `frame` or else at the nearest earlier frame (the first
// of several at one frame); empty when there is none.
std::string FindAnimEvent(const AnimationSlot& slot, int frame);
// Runs the note found for `frame` when its own frame field is `frame`.
void RunAnimEvent(int row, const AnimationSlot& slot, int frame);
// The frames the primary action crossed since the last step (with the wrap
// of a looping animation), and the hero's upper-body action's.
void RunPrimaryAnimEvents(int row);
void RunUpperAnimEvents(int row);
// The S event: the sound plays in 2D when the scripts asked for it, else
// at the character when the camera is near enough for the sound quality,
// muffled behind walls at the highest quality, attached to the character
// when its sounds follow it.
void PlayAnimSound(int row, const std::string& name);
