// The menus' shared resources: the five menu fonts, the size of the
// reference text and the thirty shared pictures that the widgets find by
// name. BuildMenuResources (menu_system.h) creates them; DestroyMenus frees
// them.
#pragma once

#include <string>
#include <vector>

namespace platform {
class Font;
}
class MenuElement;

inline constexpr int kMenuFontCount = 5;
// Fonts 1..5 (index 0 unused); null until the menus are built.
extern platform::Font* MenuFonts[kMenuFontCount + 1];
// "WWWWWWWWWWWW" in font 4, in fractions of the 800 x 600 screen.
extern float MenuReferenceTextWidth, MenuReferenceTextHeight;
// The shared pictures in creation order, not owned by this list.
extern std::vector<MenuElement*> MenuPictures;
inline constexpr int kSharedMenuPictureCount = 30;

// The nth picture (0 the first) with exactly this name, or null.
MenuElement* FindMenuPicture(const std::string& name, int nth = 0);

// Creates the fonts, measures the reference text and loads the shared
// pictures from the "Menus" archive.
void LoadMenuFontsAndPictures();
// Frees the fonts and the shared pictures (DestroyMenus).
void FreeMenuResources();
void MeasureReferenceText();
