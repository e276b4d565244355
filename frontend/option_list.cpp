/*
 * Keeps the choices of one option as ready-made texts in an array sized at construction. AddValue
 * fills it from the front, and the getters wrap their index over the whole capacity rather than
 * the filled part, so an index can land on a value that is still empty.
 */
#include "frontend/option_list.h"

#include "frontend/menu_resources.h"

#include <algorithm>

namespace {
constexpr int kValueFont = 3;
constexpr uint32_t kValueColour = 0xFFFFFF;
constexpr int kValueLineHeight = 34;
}  // namespace

OptionList::OptionList(const std::string& listName, int count)
    : name(listName), capacity(std::max(count, 0)), values(size_t(std::max(count, 0))) {}

int OptionList::Index(int i) const {
  // The remainder can be negative and is shifted up: with capacity 4, i = -1 gives m = -1 and
  // returns 3. Without any capacity the result is -1, which the getters turn into null.
  if (capacity <= 0) return -1;
  const int m = i % capacity;
  return m < 0 ? m + capacity : m;
}

void OptionList::AddValue(const std::string& text) {
  if (filled >= capacity) return;
  values[size_t(filled)].Set(text, MenuFonts[kValueFont], kValueColour, kValueLineHeight);
  ++filled;
}

const MenuText* OptionList::GetValueText(int i) const {
  const int k = Index(i);
  return k < 0 || !values[size_t(k)].box ? nullptr : &values[size_t(k)];
}

Material* OptionList::GetValueMaterial(int i) {
  const int k = Index(i);
  return k < 0 || !values[size_t(k)].box ? nullptr : &values[size_t(k)].material;
}

Texture* OptionList::GetValueTexture(int i) {
  const int k = Index(i);
  return k < 0 ? nullptr : values[size_t(k)].texture();
}

void OptionList::GetMaxSize(float* w, float* h) const {
  *w = *h = 0.0f;
  for (const MenuText& v : values) {
    if (!v.box) continue;
    *w = std::max(*w, v.width);
    *h = std::max(*h, v.height);
  }
}
