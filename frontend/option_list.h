// The pre-rendered value texts of one multiple-choice option, shown by a
// value selector; every index is taken modulo the capacity.
#pragma once

#include "frontend/menu_text.h"

#include <string>
#include <vector>

class OptionList {
 public:
  OptionList(const std::string& name, int capacity);
  // A value added beyond the capacity is dropped.
  void AddValue(const std::string& text);
  // The value at i modulo the capacity (null while that value is not added).
  const MenuText* GetValueText(int i) const;
  Material* GetValueMaterial(int i);
  Texture* GetValueTexture(int i);
  // The widest and tallest value, in screen fractions.
  void GetMaxSize(float* w, float* h) const;
  int Index(int i) const;

  std::string name;
  OptionList* next = nullptr;
  int capacity = 0;
  int filled = 0;
  std::vector<MenuText> values;
};
