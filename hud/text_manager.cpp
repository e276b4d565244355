#include "hud/text_manager.h"

std::string TextManager::GetTextString(int id) {
  (void)id;
  // No text database is loaded yet.
  return "Missing text";
}
