#include "frontend/menu_resources.h"

#include "frontend/menu_quad.h"

platform::Font* MenuFonts[kMenuFontCount + 1] = {};
float MenuReferenceTextWidth = 0.0f, MenuReferenceTextHeight = 0.0f;
std::vector<MenuElement*> MenuPictures;

MenuElement* FindMenuPicture(const std::string& name, int nth) {
  for (MenuElement* e : MenuPictures)
    if (e->material.name == name && nth-- == 0) return e;
  return nullptr;
}
