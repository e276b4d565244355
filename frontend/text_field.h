// One short line of text in a fixed-size box that can take typed
// characters: the key box of a key-binding line (the bound key's name) and
// the masked password entry of a dialog (asterisks). While editing, a
// coloured box glows and pulses behind the text.
#pragma once

#include "frontend/menu_quad.h"
#include "frontend/menu_text.h"

#include <string>

class TextField {
 public:
  static constexpr int kGhostCount = 10;
  static constexpr size_t kMaskedLength = 8;
  static constexpr size_t kShownLength = 12;

  TextField(const std::string& text, bool masked);
  ~TextField();
  TextField(const TextField&) = delete;
  TextField& operator=(const TextField&) = delete;

  void Reset();
  void Rebuild();
  // The program-wide box size times the scale.
  void GetSize(float* w, float* h) const;
  void SetPosition(float left, float yPosition);
  void SetText(const std::string& t);
  // Both only while editing.
  void AddChar(char c);
  void Backspace();
  void Open(float d);
  void Close(float d);
  void Dim(float d);
  void Brighten(float d);
  void Draw();

  std::string text;
  std::string displayText;
  std::string realText;
  MenuText shown;  // no box once the last character was erased
  MenuQuad* ghosts[kGhostCount] = {};
  float centreX = 0.5f, centreY = 0.5f;
  float scaleX = 1.0f, scaleY = 1.0f;
  float textWidth = 0.0f, textHeight = 0.0f;
  float uLeft = 0.0f, vTop = 0.0f, uRight = 0.0f, vBottom = 0.0f;
  int editing = 0;
  float intensity = 1.0f;
  float highlight = 1.0f, highlightRate = 0.0f, highlightTimeLeft = 0.0f;
  float glow = 0.0f;
  bool masked = false;
  int closed = 0;
  float openDuration = 0.0f, openTimeLeft = 0.0f;

 private:
  void HighlightTo(float target, float d);
  void DropBox();
};
