// The 2D element framework of the HUD; see element_2d.h.
#include "hud/element_2d.h"

#include "image/texture/texture.h"
#include "image/texture/texture_manager.h"
#include "render/material.h"
#include "render/material_cache.h"
#include "resources/archive_manager.h"

#include <cmath>

namespace {

// Corner texture coordinates: top-left, top-right, bottom-right, bottom-left.
constexpr float kCornerU[4] = {0, 1, 1, 0};
constexpr float kCornerV[4] = {0, 0, 1, 1};

}  // namespace

// Selects the archive before telling the texture manager to use the current one, and changes the
// directory only when it differs.
Texture* GetHudTexture(const std::string& directory, const std::string& fileName) {
  TextureManager* tm = GlobalTextureManager;
  if (!tm) return nullptr;
  TheArchiveManager().SelectArchive("Menus");
  if (tm->CurrentPath() != directory) tm->SetDirectory(directory);
  tm->UseCurrentArchive();
  return tm->GetTexture(fileName);
}

Element2D::Element2D(std::string elementName) : name(std::move(elementName)) {}

// Clearing by hand destroys the first list before the second; members left to themselves would go
// in the reverse order.
Element2D::~Element2D() {
  children1.clear();
  children2.clear();
}

// Insertion at the head means the child added last is drawn first, beneath its older siblings in
// the same list.
void Element2D::AddChild(Element2D* child) {
  children1.emplace_front(child);
  SetParent(child, this, 0);
}

void Element2D::AddChild2(Element2D* child) {
  children2.emplace_front(child);
  SetParent(child, this, 0);
}

// With keepSize the local size is divided by the new parent's absolute size: a child 0.25 wide
// under a parent 0.5 wide gets local width 0.5, which is again 0.25 on screen. The parent needs
// its final, non-zero size by then.
void Element2D::SetParent(Element2D* child, Element2D* newParent, int keepSize) {
  child->parent = newParent;
  if (keepSize == 0) return;
  const float w = child->GetLocalWidth(), h = child->GetLocalHeight();
  child->SetSizeX(w / newParent->GetAbsWidth());
  child->SetSizeY(h / newParent->GetAbsHeight());
}

// Does the same conversion as SetParent with keepSize but leaves the parent pointer alone.
void Element2D::FitSizeTo(Element2D* reference, Element2D* element) {
  element->SetSize(element->GetLocalWidth() / reference->GetAbsWidth(),
                   element->GetLocalHeight() / reference->GetAbsHeight());
}

// The name must not be null, as it is compared with a std::string.
Element2D* Element2D::FindChild2(const char* wanted) const {
  for (const auto& child : children2)
    if (child->name == wanted) return child.get();
  return nullptr;
}

void Element2D::DrawChildren1() {
  for (auto& child : children1) child->Draw();
}

void Element2D::DrawChildren2() {
  for (auto& child : children2) child->Draw();
}

// Sizes multiply up the parent chain, so scaling an element scales its whole subtree.
float Element2D::GetAbsWidth() const { return GetLocalWidth() * (parent ? parent->GetAbsWidth() : 1.0f); }
float Element2D::GetAbsHeight() const { return GetLocalHeight() * (parent ? parent->GetAbsHeight() : 1.0f); }
// x is the centre as a fraction of the parent's width: with parent left 0.2, width 0.5 and x 0.5,
// the centre is at 0.45.
float Element2D::GetAbsCentreX() const {
  return parent ? parent->GetAbsLeft() + parent->GetAbsWidth() * x : x;
}
float Element2D::GetAbsCentreY() const {
  return parent ? parent->GetAbsTop() + parent->GetAbsHeight() * y : y;
}
float Element2D::GetAbsAlpha() const { return alpha * (parent ? parent->GetAbsAlpha() : 1.0f); }

float Element2D::Value(Element2DMove which) const {
  switch (which) {
    case kMoveX: return x;
    case kMoveY: return y;
    case kMoveScaleX: return scaleX;
    case kMoveScaleY: return scaleY;
    default: return alpha;
  }
}

// Starting from the current value lets a new move replace a running one without a jump. The
// property first changes in the next Update.
void Element2D::MoveTo(Element2DMove which, float to, float seconds) {
  moves[which].Start(Value(which), to, seconds);
}

void Element2D::Update(float dt) {
  for (auto& child : children1) child->Update(dt);
  for (auto& child : children2) child->Update(dt);
  for (int i = 0; i < kMoveCount; ++i) {
    TimedMove& m = moves[i];
    if (!m.active) continue;
    m.timeLeft -= dt;
    float value;
    if (m.timeLeft < 0.0f || m.duration <= 0.0f) {
      // A move of no duration takes its target at once (never 0 / 0).
      value = m.target;
      m.active = 0;
    } else {
      const float r = m.timeLeft / m.duration;
      // The cubic of the remaining share starts fast and slows towards the target: halfway through
      // a move from 0 to 1, r is 0.5 and the value is already 0.875.
      value = m.target + r * r * r * (m.start - m.target);
    }
    // Goes through the virtual setters so that a subclass overriding one also receives the
    // animated values.
    switch (i) {
      case kMoveX: SetX(value); break;
      case kMoveY: SetY(value); break;
      case kMoveScaleX: SetScaleX(value); break;
      case kMoveScaleY: SetScaleY(value); break;
      default: SetAlpha(value); break;
    }
  }
}

Bitmap2D::Bitmap2D(std::string elementName, const std::string& directory, const std::string& fileName,
                   uint32_t materialFlags)
    : Element2D(std::move(elementName)) {
  for (int i = 0; i < 4; ++i) {
    quad.vertices[i].uv0 = Vec2{kCornerU[i], kCornerV[i]};
    quad.vertices[i].uv1 = Vec2{kCornerU[i], kCornerV[i]};
  }
  // The texture must be loaded first, because the base size is read from it.
  LoadTexture(directory, fileName, materialFlags);
  SetBaseSizeFromTexture();
}

Bitmap2D::~Bitmap2D() {
  if (quad.material && MaterialCacheInstance) MaterialCacheInstance->Release(quad.material);
}

void Bitmap2D::LoadTexture(const std::string& directory, const std::string& fileName, uint32_t flags) {
  if (!MaterialCacheInstance) return;
  // An empty file name still acquires a material, with a null texture; the screen fade uses this
  // for its plain overlay.
  Texture* texture = fileName.empty() ? nullptr : GetHudTexture(directory, fileName);
  quad.material = MaterialCacheInstance->AcquireMaterial(texture, flags);
}

int Bitmap2D::TextureWidth() const {
  return quad.material && quad.material->texture ? int(quad.material->texture->surface.width) : 0;
}
int Bitmap2D::TextureHeight() const {
  return quad.material && quad.material->texture ? int(quad.material->texture->surface.height) : 0;
}

void Bitmap2D::SetBaseSizeFromTexture() {
  // A texture without pixels counts as none (sizes must stay finite).
  if (TextureWidth() > 0 && TextureHeight() > 0) {
    // A texture 64 pixels wide gets base width 0.08 of the screen.
    baseWidth = float(TextureWidth()) * kHudPixelWidth;
    baseHeight = float(TextureHeight()) * kHudPixelHeight;
  } else {
    baseWidth = baseHeight = 1.0f;
  }
}

void Bitmap2D::Draw() {
  DrawChildren1();
  const float left = GetAbsLeft(), top = GetAbsTop(), w = GetAbsWidth(), h = GetAbsHeight();
  const float px[4] = {left, left + w, left + w, left}, py[4] = {top, top, top + h, top + h};
  for (int i = 0; i < 4; ++i) quad.vertices[i].projected = Vec4{px[i], py[i], 0.0f, 0.0f};
  if (tile && quad.material && (quad.material->flags & kHudTileFlag) && TextureWidth() > 0 && TextureHeight() > 0) {
    // An element 0.16 wide with a 64 pixel texture (0.08) gets u = 2, two picture widths. It is
    // recomputed in each Draw, so it follows size changes.
    const float u = w / (float(TextureWidth()) * kHudPixelWidth), v = h / (float(TextureHeight()) * kHudPixelHeight);
    for (int i = 0; i < 4; ++i) quad.vertices[i].uv0 = Vec2{kCornerU[i] * u, kCornerV[i] * v};
  }
  quad.colour.w = GetAbsAlpha();
  if (quad.colour.w > kHudVisibleAlpha && quad.material) {
    for (FxVertex& v : quad.vertices) v.uv0.x += uvOffsetU, v.uv0.y += uvOffsetV;
    quad.DrawScreenQuad();
    // Taking the offset off again keeps it from piling up on untiled quads, whose coordinates are
    // not rewritten in each Draw.
    for (FxVertex& v : quad.vertices) v.uv0.x -= uvOffsetU, v.uv0.y -= uvOffsetV;
  }
  DrawChildren2();
}

Element2DPairVert::Element2DPairVert(std::string elementName, Element2D* upper, Element2D* lower)
    : Element2D(std::move(elementName)), first(upper), second(lower) {
  // Sizes are read before SetParent, since afterwards they would include this element's own size.
  // Heights 0.1 and 0.3 give base height 0.4 and local heights 0.25 and 0.75, so the centres land
  // at 0.125 and 0.625 and the two meet without a gap.
  const float w1 = first->GetAbsWidth(), w2 = second->GetAbsWidth();
  baseWidth = w1 > w2 ? w1 : w2;
  baseHeight = first->GetAbsHeight() + second->GetAbsHeight();
  SetParent(first, this, 1);
  SetParent(second, this, 1);
  first->SetX(0.5f);
  first->SetY(first->GetLocalHeight() / 2);
  second->SetX(0.5f);
  second->SetY(1.0f - second->GetLocalHeight() / 2);
}

// The pair is in neither child list, so it is deleted here, and Update and Draw must forward to it
// themselves. Adding either element to a child list as well would delete it twice.
Element2DPairVert::~Element2DPairVert() {
  delete first;
  delete second;
}

void Element2DPairVert::Update(float dt) {
  Element2D::Update(dt);
  first->Update(dt);
  second->Update(dt);
}

void Element2DPairVert::Draw() {
  DrawChildren1();
  first->Draw();
  second->Draw();
  DrawChildren2();
}

GlowSign::GlowSign(std::string elementName, const std::string& directory, const std::string& file, uint32_t flags,
                   std::string glowName, const std::string& glowFile)
    : Bitmap2D(std::move(elementName), directory, file, flags) {
  glow = new Bitmap2D(std::move(glowName), directory, glowFile, 0x2002);
  // As a child, size 1 x 1 means exactly the sign's own rectangle.
  glow->SetSize(1.0f, 1.0f);
  AddChild2(glow);
}

void GlowSign::Update(float dt) {
  Element2D::Update(dt);
  time += dt;
  // Overwrites the glow's alpha after the children's update, so an alpha move started on the glow
  // has no lasting effect. The pulse runs from 1 through about 0 at half a second and back to 1 at
  // about one second.
  glow->SetAlpha(std::fabs(std::cos(time * 3.14f)));
}
