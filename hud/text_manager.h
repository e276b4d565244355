// The text system: texts of the current language by id and the 15 on-screen
// text slots.
#pragma once

#include "shell/clock.h"

#include <string>

class TextManager {
 public:
  static constexpr int kSlotCount = 15;

  // The text of an id in the current language. Before the texts are loaded,
  // the likeliest start-up errors still read in plain words (built-in
  // texts); any other id reads "Missing text".
  static std::string GetTextString(int id);

  // Start-up (after the language archives), colours, exit.
  void Init();
  void LoadColors();
  void Shutdown();
  // Gives up and re-creates the device objects around a display change.
  void Release();
  void Restore();

  // Shows a text in a free slot; false when every slot is taken.
  bool ShowText(int id);
  bool ShowTextAt(int id, int placementX, int placementY);
  // A character's speech: the text at the placement and its voice line at
  // the character, whose speech time becomes the voice's length + 1 s. 1
  // when a voice line played; with no text database loaded there is none.
  int ShowSpeech(int id, int placementX, int placementY, int row, int voiceArgument);
  void HideAll();
  // Draws and animates the on-screen texts into the vertex batch, once per
  // frame in the frame's 2D layer. The text pictures come with the HUD;
  // until then nothing is drawn.
  void DrawAll() {}
  // The id a slot shows, 0 when free.
  int SlotText(int slot) const { return slots_[slot]; }

  bool initialised() const { return initialised_; }

 private:
  int slots_[kSlotCount] = {};
  bool initialised_ = false;
};

// The one text system, built before main.
extern TextManager TextManagerInstance;
// The texts' clock record.
extern ClockRecord TextClock;

// The built-in text of an id, or null.
const char* BuiltInErrorText(int id);
