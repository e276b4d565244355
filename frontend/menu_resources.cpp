/*
 * Creates, looks up and frees the fonts and pictures that the menu widgets share.
 * LoadMenuFontsAndPictures fills the global tables and measures the reference text,
 * FindMenuPicture searches the loaded pictures by name, and FreeMenuResources empties everything
 * again. Widgets hold plain pointers into these tables, so they must stop using them before the
 * resources are freed.
 */
#include "frontend/menu_resources.h"

#include "frontend/menu_quad.h"
#include "image/texture/texture_manager.h"
#include "platform/fonts.h"
#include "platform/platform.h"
#include "resources/archive_manager.h"

#include <memory>

// Plain pointers for the widgets; OwnedFonts holds the fonts themselves under the same indices.
platform::Font* MenuFonts[kMenuFontCount + 1] = {};
float MenuReferenceTextWidth = 0.0f, MenuReferenceTextHeight = 0.0f;
std::vector<MenuElement*> MenuPictures;

namespace {

struct MenuFontSpec {
  const char* face;
  int height;
  int weight;
  bool italic;
};
constexpr int kFwNormal = 400, kFwSemibold = 600, kFwBold = 700;
constexpr int kAnsiCharset = 0, kVariablePitch = 2, kAntialiased = 4;
constexpr MenuFontSpec kMenuFontSpecs[kMenuFontCount] = {
    {"Arial", 34, kFwSemibold, true},         {"Times New Roman", 36, kFwBold, true},
    {"Coronet MT Bold", 34, kFwBold, false},  {"impact", 24, kFwNormal, false},
    {"Arial", 30, kFwNormal, false},
};
// An index into MenuFonts, which counts from 1, so it means the fourth row of the specs.
constexpr int kReferenceFont = 4;

struct SharedPicture {
  const char* name;
  const char* file;
};
// Names may repeat, and row order then decides which nth finds a picture: "Mback" 0 is back1 and 1
// is back2. Reordering such rows changes what the widgets show.
constexpr SharedPicture kSharedPictures[] = {
    {"bando", "bando.tga"},           {"fslide", "gam_bar_lo.tga"},       {"islide", "peau.tga"},
    {"attislideD", "&gam_bouton.tga"}, {"Mcase", "&bouton_lo.tga"},       {"Mcroix", "&bouton_hi.tga"},
    {"Mmouse", "&curseur.tga"},       {"Mback", "&back1.tga"},            {"Mback", "&back2.tga"},
    {"MAscenseur", "load_slider.tga"}, {"FascUp", "&load_up.tga"},        {"FascDown", "&load_down.tga"},
    {"FascUp", "&load_up_hi.tga"},    {"FascDown", "&load_down_hi.tga"}, {"FascIndic", "&load_bouton.tga"},
    {"Loadi", "&load_lo.tga"},        {"Savei", "&save_lo.tga"},          {"Deletei", "&delete_lo.tga"},
    {"LoadiSelect", "&load_lo_hi.tga"}, {"SaveiSelect", "&save_lo_hi.tga"}, {"DeleteiSelect", "&delete_lo_hi.tga"},
    {"MEclat", "Eclat.tga"},          {"DialogF", "DialogF.tga"},         {"Btele", "&load_tv.tga"},
    {"Bruit", "bruit.tga"},           {"Bruit1", "bruit1.tga"},           {"Bruit1", "bruit2.tga"},
    {"Bruit1", "bruit3.tga"},         {"Title", "Title.tga"},             {"Vtele", "Verre.tga"},
};
static_assert(std::size(kSharedPictures) == kSharedMenuPictureCount);

std::unique_ptr<platform::Font> OwnedFonts[kMenuFontCount + 1];

}  // namespace

// The count goes down only on a name match, because the name is tested first. For "Bruit1" with
// nth 2, two matches are passed over and bruit3.tga is returned.
MenuElement* FindMenuPicture(const std::string& name, int nth) {
  for (MenuElement* e : MenuPictures)
    if (e->material.name == name && nth-- == 0) return e;
  return nullptr;
}

// Needs the fonts to exist already; without the reference font both sizes stay 0. An advance of 20
// pixels gives 12 x 20 / 800 = 0.3.
void MeasureReferenceText() {
  MenuReferenceTextWidth = MenuReferenceTextHeight = 0.0f;
  platform::Font* font = MenuFonts[kReferenceFont];
  if (!font) return;
  int width = 0;
  for (int i = 0; i < 12; ++i) width += font->Advance('W');
  MenuReferenceTextWidth = float(width) / kMenuReferenceWidth;
  MenuReferenceTextHeight = float(font->Metrics().height) / kMenuReferenceHeight;
}

// Without a font service the font pointers stay null, but the pictures still load. Pictures are
// appended, so call FreeMenuResources before loading again.
void LoadMenuFontsAndPictures() {
  if (platform::Fonts* fonts = platform::Get().fonts) {
    for (int i = 1; i <= kMenuFontCount; ++i) {
      const MenuFontSpec& s = kMenuFontSpecs[i - 1];
      platform::FontRequest r;
      r.height = s.height, r.width = 0, r.weight = s.weight, r.italic = s.italic;
      r.charSet = kAnsiCharset, r.quality = kAntialiased, r.pitchAndFamily = kVariablePitch;
      r.face = s.face;
      OwnedFonts[i] = fonts->CreateFont(r);
      MenuFonts[i] = OwnedFonts[i].get();
    }
  }
  MeasureReferenceText();
  if (TextureManager* tm = GlobalTextureManager) {
    tm->SetDirectory(kMenuTextureDirectory);
    // The archive must be selected before the loop below, because each MenuElement loads its
    // texture in its constructor.
    TheArchiveManager().SelectArchive("Menus");
    tm->UseCurrentArchive();
  }
  for (const SharedPicture& p : kSharedPictures) MenuPictures.push_back(new MenuElement(p.name, p.file));
}

// Clearing the list makes later lookups return null instead of a deleted element. Each shared font
// pointer is nulled before its owner releases the font.
void FreeMenuResources() {
  for (MenuElement* e : MenuPictures) delete e;
  MenuPictures.clear();
  for (int i = 0; i <= kMenuFontCount; ++i) {
    MenuFonts[i] = nullptr;
    OwnedFonts[i].reset();
  }
  MenuReferenceTextWidth = MenuReferenceTextHeight = 0.0f;
}
