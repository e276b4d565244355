// What the menu widgets take from the menu system's shared resources: the
// five menu fonts, the size of the reference text and the shared pictures
// found by name.
//
// Least form: the menu system that creates the fonts, measures the
// reference text and loads the thirty shared pictures is not written yet.
// Its builder (and the tests) register them here; nothing here creates or
// deletes them. A widget whose picture is not registered leaves that
// picture out.
#pragma once

#include <string>
#include <vector>

namespace platform {
class Font;
}
class MenuElement;

inline constexpr int kMenuFontCount = 5;
// Fonts 1..5 (index 0 unused); null until the menu system creates them.
extern platform::Font* MenuFonts[kMenuFontCount + 1];
// "WWWWWWWWWWWW" in font 4, in fractions of the 800 x 600 screen.
extern float MenuReferenceTextWidth, MenuReferenceTextHeight;
// The shared pictures in creation order, not owned.
extern std::vector<MenuElement*> MenuPictures;

// The nth picture (0 the first) with exactly this name, or null.
MenuElement* FindMenuPicture(const std::string& name, int nth = 0);
