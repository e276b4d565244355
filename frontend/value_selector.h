// Shows one value of an option list and steps through the values: a change
// sends ten glowing copies of the new value converging into its place
// while the plain value hides.
#pragma once

#include "frontend/menu_quad.h"

class OptionList;

// The least time between two changes.
inline constexpr float kValueSelectorCooldown = 0.3f;

class ValueSelector {
 public:
  static constexpr int kGhostCount = 10;

  ValueSelector();
  ~ValueSelector();
  ValueSelector(const ValueSelector&) = delete;
  ValueSelector& operator=(const ValueSelector&) = delete;

  void SetList(OptionList* l);
  void SetIndex(int i);
  // The list's widest and tallest value times the scale.
  void GetSize(float* w, float* h) const;
  void SetPosition(float left, float yPosition);
  // Each ignored within 0.3 s of the last change.
  void Next();
  void Previous();
  void Open(float d);
  void Close(float d);
  void Draw();
  // The index the owner reports: modulo the list's count.
  int ReportedIndex() const;

  float x = 0.5f, y = 0.5f;
  float scaleX = 0.8f, scaleY = 0.8f;
  float width = 0.0f, height = 0.0f;
  float uLeft = 0.0f, uRight = 0.0f, vTop = 0.0f, vBottom = 0.0f;
  float hideTimeLeft = 0.0f;
  float cooldown = kValueSelectorCooldown;  // ready for a first change
  int index = 0;
  int state = 1;
  OptionList* list = nullptr;  // not owned
  MenuQuad* ghosts[kGhostCount] = {};

 private:
  void Refresh();
  void Change(int step, const char* sound, float side);
};

