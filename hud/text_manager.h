// The text system: texts of the current language by id.
#pragma once

#include <string>

class TextManager {
 public:
  // The text of an id in the current language; "Missing text" when no
  // texts are loaded or the id is unknown.
  static std::string GetTextString(int id);
};
