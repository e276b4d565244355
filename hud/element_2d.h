// The HUD's retained screen elements: a named rectangle in screen fractions
// with a scale, an alpha, a parent, two owned child lists and five timed
// moves (x, y, scale x, scale y, alpha) easing towards their targets. The
// interfaces build their layouts from these and drive them with Update then
// Draw every frame.
#pragma once

#include "render/textured_quad.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>

struct Material;
class Texture;

// Pictures are sized against an 800 x 600 reference screen.
inline constexpr float kHudPixelWidth = 0.00125f;
inline constexpr float kHudPixelHeight = 0.0016666667f;
// The texture folder of the HUD pictures in the "Menus" archive.
inline constexpr const char* kHudInterfaceDirectory = "Datas/Menus/Interface/";
// A Bitmap2D whose material has this bit tiles its picture at its pixel size.
inline constexpr uint32_t kHudTileFlag = 0x8;
// At or below this alpha an element draws nothing of its own.
inline constexpr float kHudVisibleAlpha = 0.0001f;

// A timed change of one property: set target, start, time left = duration
// and active = 1 to start it.
struct TimedMove {
  float target = 0.0f;
  float start = 0.0f;
  float timeLeft = 0.0f;
  float duration = 0.0f;
  int32_t active = 0;
  // Starts a move from `from` to `to` over `seconds`.
  void Start(float from, float to, float seconds) {
    target = to, start = from, timeLeft = duration = seconds, active = 1;
  }
};

enum Element2DMove : int { kMoveX = 0, kMoveY, kMoveScaleX, kMoveScaleY, kMoveAlpha, kMoveCount };

class Element2D {
 public:
  explicit Element2D(std::string name);
  virtual ~Element2D();
  Element2D(const Element2D&) = delete;
  Element2D& operator=(const Element2D&) = delete;

  virtual void SetPos(float px, float py) { x = px, y = py; }
  virtual void SetX(float px) { x = px; }
  virtual void SetY(float py) { y = py; }
  virtual void SetScale(float sx, float sy) { scaleX = sx, scaleY = sy; }
  virtual void SetScaleX(float sx) { scaleX = sx; }
  virtual void SetScaleY(float sy) { scaleY = sy; }
  virtual void SetAlpha(float a) { alpha = a; }
  virtual void SetSizeX(float width) { SetScaleX(width / baseWidth); }
  virtual void SetSizeY(float height) { SetScaleY(height / baseHeight); }
  virtual void SetSize(float width, float height) { SetSizeX(width), SetSizeY(height); }
  virtual const char* GetClassName() const = 0;
  // Inserts at the head of the first (drawn before) or second (drawn
  // after) child list; the element owns the child from then on.
  virtual void AddChild(Element2D* child);
  virtual void AddChild2(Element2D* child);
  virtual void Update(float dt);
  virtual void Draw() = 0;

  // Stores the parent; with keepSize the child keeps the screen size it
  // had without one.
  static void SetParent(Element2D* child, Element2D* parent, int keepSize);
  // Makes `element` relative to `reference` at its current screen size.
  static void FitSizeTo(Element2D* reference, Element2D* element);
  // The first child of the second list with exactly that name, or null.
  Element2D* FindChild2(const char* name) const;
  void DrawChildren1();
  void DrawChildren2();

  float GetLocalWidth() const { return scaleX * baseWidth; }
  float GetLocalHeight() const { return scaleY * baseHeight; }
  float GetAbsWidth() const;
  float GetAbsHeight() const;
  float GetAbsCentreX() const;
  float GetAbsCentreY() const;
  float GetAbsLeft() const { return GetAbsCentreX() - GetAbsWidth() / 2; }
  float GetAbsTop() const { return GetAbsCentreY() - GetAbsHeight() / 2; }
  float GetLocalLeft() const { return x - GetLocalWidth() / 2; }
  float GetLocalTop() const { return y - GetLocalHeight() / 2; }
  float GetAbsAlpha() const;
  float ToRelWidth(float value) const { return value / GetAbsWidth(); }
  float ToRelHeight(float value) const { return value / GetAbsHeight(); }

  // Starts a move of one property from its current value.
  void MoveTo(Element2DMove which, float to, float seconds);
  float Value(Element2DMove which) const;

  TimedMove moves[kMoveCount];
  Element2D* parent = nullptr;
  std::list<std::unique_ptr<Element2D>> children1;
  std::list<std::unique_ptr<Element2D>> children2;
  int32_t anchorFlags = 9;
  std::string name;
  float x = 0.5f, y = 0.5f;
  float baseWidth = 0.25f, baseHeight = 0.25f;
  float scaleX = 1.0f, scaleY = 1.0f;
  float alpha = 1.0f;
};

// One picture of the "Menus" archive drawn as a screen quad.
class Bitmap2D : public Element2D {
 public:
  // An empty file name gives an untextured quad of base size 1 x 1.
  Bitmap2D(std::string name, const std::string& directory, const std::string& fileName, uint32_t materialFlags);
  ~Bitmap2D() override;
  const char* GetClassName() const override { return "Bitmap2D"; }
  void Draw() override;
  // The texture's pixel size, 0 x 0 without one.
  int TextureWidth() const;
  int TextureHeight() const;

  TexturedQuad quad;
  float uvOffsetU = 0.0f, uvOffsetV = 0.0f;
  int32_t tile = 1;

 private:
  void LoadTexture(const std::string& directory, const std::string& fileName, uint32_t flags);
  void SetBaseSizeFromTexture();
};

// Two elements stacked vertically, the first above the second, both
// centred; they are owned but not in the child lists.
class Element2DPairVert : public Element2D {
 public:
  Element2DPairVert(std::string name, Element2D* first, Element2D* second);
  ~Element2DPairVert() override;
  const char* GetClassName() const override { return "Element2DPairVert"; }
  void Update(float dt) override;
  void Draw() override;

  Element2D* first;
  Element2D* second;
};

// A picture with a glow child whose alpha pulses.
class GlowSign : public Bitmap2D {
 public:
  static constexpr int32_t kShown = 1;
  static constexpr int32_t kHidden = 2;
  GlowSign(std::string name, const std::string& directory, const std::string& file, uint32_t flags,
           std::string glowName, const std::string& glowFile);
  void Update(float dt) override;

  float time = 0.0f;
  Bitmap2D* glow = nullptr;  // in the second child list
  int32_t state = kShown;
};

// Selects the "Menus" archive and makes `directory` the texture manager's
// current one; the texture of that file there, null without a manager.
Texture* GetHudTexture(const std::string& directory, const std::string& fileName);
