// The HUD bitmap fonts; see hud_fonts.h.
#include "hud/hud_fonts.h"

#include "image/texture/texture.h"
#include "image/texture/texture_manager.h"
#include "render/textured_quad.h"
#include "resources/archive_manager.h"
#include "resources/gen_file.h"

#include <string>

// Loads bitmap fonts from GEN files and finds them by name for the HUD numbers. Adding a font to
// the list constructs it, which reads the texture name first and then the letters, since pixel
// rectangles become texture fractions only once the texture size is known. Numbers then ask the
// font for glyph sizes and corner coordinates. The texture is fetched again by file name on each
// request; the font keeps no pointer to it.
HudFontList* HudFontListInstance = nullptr;

namespace {

constexpr const char* kFontGenDirectory = "DATAS/GENs/Interface/";
constexpr const char* kFontTextureDirectory = "Datas/menus/Interface/";
constexpr int kDefaultGlyphSide = 32;
constexpr float kPixelWidth = 0.00125f;
constexpr float kPixelHeight = 0.0016666667f;

Texture* FontTexture(const std::string& fileName) {
  TextureManager* tm = GlobalTextureManager;
  if (!tm) return nullptr;
  TheArchiveManager().SelectArchive("Menus");
  if (tm->CurrentPath() != kFontTextureDirectory) tm->SetDirectory(kFontTextureDirectory);
  tm->UseCurrentArchive();
  return tm->GetTexture(fileName);
}

}  // namespace

HudFont::HudFont(std::string fontName, const std::string& genFile) : name(std::move(fontName)) {
  GenFile gen;
  std::string path = kFontGenDirectory + genFile;
  // A font whose file fails to open still enters the list, so Find succeeds but its glyphs have
  // size 0.
  if (!gen.Open(path)) return;
  SetTexture(gen.GetString("MAP", ""));
  // Reading stops at the first number without a section, so letters after a gap are not loaded.
  for (int n = 0; gen.SelectSection("LETTER", n); ++n) {
    // The text is only good until the next read.
    const int character = static_cast<unsigned char>(gen.GetString("Char", "0")[0]);
    const int x = gen.GetInt("Xpos", 0), y = gen.GetInt("Ypos", 0);
    const int dx = gen.GetInt("DeltaX", kDefaultGlyphSide), dy = gen.GetInt("DeltaY", kDefaultGlyphSide);
    AddLetter(character, x, y, dx, dy);
  }
  gen.Close();
}

void HudFont::SetTexture(const std::string& fileName) {
  textureFile = fileName;
  Texture* texture = FontTexture(fileName);
  if (!texture) return;
  // GetTexture counts no reference, so there is none to give back: the
  // texture stays cached for the numbers' materials.
  textureWidth = int32_t(texture->surface.width);
  textureHeight = int32_t(texture->surface.height);
}

void HudFont::AddLetter(int character, int x, int y, int dx, int dy) {
  // A font without a texture size keeps finite (empty) glyphs.
  const float w = textureWidth > 0 ? float(textureWidth) : 1.0f;
  const float h = textureHeight > 0 ? float(textureHeight) : 1.0f;
  HudFontLetter l;
  // In a texture 256 wide, Xpos 64 and DeltaX 32 give u = 0.25 and du = 0.125.
  l.u = float(x) / w;
  l.v = float(y) / h;
  l.du = float(dx) / w;
  l.dv = float(dy) / h;
  l.character = character;
  letters_.push_back(l);
}

// The low-byte mask makes a signed and an unsigned form of a character match, such as -23 and 233.
// The result points into the vector, so a later AddLetter may invalidate it.
const HudFontLetter* HudFont::FindLetter(int character) const {
  for (auto it = letters_.rbegin(); it != letters_.rend(); ++it)
    if ((it->character & 0xFF) == (character & 0xFF)) return &*it;
  return nullptr;
}

Texture* HudFont::GetTexture() const { return FontTexture(textureFile); }

int HudFont::GetLetterSize(int character, float* width, float* height) const {
  const HudFontLetter* l = FindLetter(character);
  if (!l) {
    *width = *height = 0.0f;
    return 0;
  }
  *width = float(textureWidth) * l->du * kPixelWidth;
  *height = float(textureHeight) * l->dv * kPixelHeight;
  return 1;
}

int HudFont::SetLetterUV(int character, TexturedQuad& quad, float* width, float* height) const {
  const HudFontLetter* l = FindLetter(character);
  if (!l) {
    *width = *height = 0.0f;
    return 0;
  }
  // Corners run clockwise from the top left, the order in which DigitNumber::Draw places its
  // vertices.
  quad.vertices[0].uv0 = Vec2{l->u, l->v};
  quad.vertices[1].uv0 = Vec2{l->u + l->du, l->v};
  quad.vertices[2].uv0 = Vec2{l->u + l->du, l->v + l->dv};
  quad.vertices[3].uv0 = Vec2{l->u, l->v + l->dv};
  return GetLetterSize(character, width, height);
}

void HudFontList::Add(const std::string& fontName, const std::string& genFile) {
  fonts_.push_back(std::make_unique<HudFont>(fontName, genFile));
  ++count;
}

// A font added later under the same name hides the older one, which stays owned by the list.
// Pointers returned here survive further Add calls because each font has its own allocation.
HudFont* HudFontList::Find(const char* fontName) const {
  if (!fontName) return nullptr;
  for (auto it = fonts_.rbegin(); it != fonts_.rend(); ++it)
    if ((*it)->name == fontName) return it->get();
  return nullptr;
}

// Does nothing without the list, so the list must be created first.
void CreateLifeNumberFont() {
  if (HudFontListInstance) HudFontListInstance->Add("LifeNumber", "LifeNumber.Gen");
}
