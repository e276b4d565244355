/*
 * Lays elements out in a column below the screen and scrolls them up in a loop. The Add methods
 * append elements, Start turns their summed heights into positions and one shared velocity, and
 * Step draws, moves and counts down until it calls Start again. Start has to follow the Add calls
 * and a change of duration, since an element added later stands still until the next Start.
 */
#include "frontend/credit_roll.h"

#include "shell/frame_state.h"

#include <cmath>

namespace {

constexpr float kRollX = 0.3f;
// The bands at the top and bottom edges where the elements smear.
constexpr float kTopBand = 0.1f, kBottomBand = 0.9f;
constexpr float kSmearsPerScreen = 10.0f * 20.0f;
constexpr float kSmearFadeRate = 1.3f;
constexpr float kSmearStep = 0.0025f;
constexpr float kSmearWidening = 0.1f;
constexpr uint32_t kWhite = 0xFFFFFF;

}  // namespace

// Counts from the band's edge, rounding down: a centre at 0.9525 is 0.0525 past it, times 200 is
// 10.5, so 10.
int CreditElement::SmearCount(float cy) {
  if (cy > kBottomBand) return int(std::floor((cy - kBottomBand) * kSmearsPerScreen));
  if (cy < kTopBand) return int(std::floor((kTopBand - cy) * kSmearsPerScreen));
  return 0;
}

void CreditElement::Draw() {
  const float h = height * scaleY;
  if (!quad || !(y + h / 2 > 0.0f && y - h / 2 < 1.0f)) return;
  const int d = SmearCount(y);
  // The more copies, the fainter each one: a count of 10 gives 1 / 14, a count of 0 gives full
  // strength.
  const float fade = 1.0f / (kSmearFadeRate * float(d) + 1.0f);
  MenuQuad& q = *quad;
  q.y = y;
  q.x = x;
  q.scaleX = scaleX, q.scaleY = scaleY;
  q.fade = text ? fade / 2 : fade;
  q.Draw(DrawAdditive, 1.0f, 1.0f, 1.0f);
  if (d <= 0) return;
  q.fade = fade;
  q.scaleX = scaleX * (1.0f + kSmearWidening * float(d));
  // Copies come in pairs, right then left: n = 0 and 1 lie 0.0025 away, n = 2 and 3 lie 0.005
  // away. A count of 10 draws 20 copies, each twice the normal width, reaching 0.025 to either
  // side.
  for (int n = 0; n < 2 * d; ++n) {
    const float offset = kSmearStep * float(n / 2 + 1);
    q.x = x + (n % 2 == 0 ? offset : -offset);
    q.Draw(DrawAdditive, 1.0f, 1.0f, 1.0f);
  }
  q.x = x, q.scaleX = scaleX;
}

CreditRoll::~CreditRoll() {
  // The elements go first because their quads were bound to the pictures deleted below.
  elements.clear();
  while (MenuElement* e = pictures) {
    pictures = e->next;
    delete e;
  }
}

MenuElement* CreditRoll::LoadPicture(const std::string& name, const std::string& fileName) {
  // A name is loaded once; asking for it again returns the first picture and ignores the file
  // name.
  if (MenuElement* known = FindPicture(name)) return known;
  auto* e = new MenuElement(name, fileName);
  e->next = pictures;
  pictures = e;
  return e;
}

MenuElement* CreditRoll::FindPicture(const std::string& name) const {
  for (MenuElement* e = pictures; e; e = e->next)
    if (e->material.name == name) return e;
  return nullptr;
}

CreditElement* CreditRoll::AddText(const std::string& line, platform::Font* font, int lineHeight) {
  auto e = std::make_unique<CreditElement>();
  // Without a font the element has no quad and no height, so it neither draws nor takes room in
  // the roll, but the caller still gets a valid element.
  if (font) {
    e->text = std::make_unique<MenuText>();
    e->text->Set(line, font, kWhite, lineHeight);
    e->width = e->text->width, e->height = e->text->height;
    e->uLeft = e->text->uLeft, e->vTop = e->text->vTop, e->uRight = e->text->uRight, e->vBottom = e->text->vBottom;
    e->quad = std::make_unique<MenuQuad>();
    e->quad->BindTexture(&e->text->material, e->text->texture());
    e->quad->SetUVRect(e->uLeft, e->vTop, e->uRight, e->vBottom);
  }
  elements.push_back(std::move(e));
  return elements.back().get();
}

CreditElement* CreditRoll::AddPicture(const std::string& name) {
  auto e = std::make_unique<CreditElement>();
  if (MenuElement* picture = FindPicture(name)) {
    e->quad = std::make_unique<MenuQuad>();
    e->quad->BindElement(picture);
    e->width = picture->GetWidth(), e->height = picture->GetHeight();
  }
  elements.push_back(std::move(e));
  return elements.back().get();
}

CreditElement* CreditRoll::AddGap(float h) {
  auto e = std::make_unique<CreditElement>();
  e->height = h;
  elements.push_back(std::move(e));
  return elements.back().get();
}

void CreditRoll::Start() {
  countdown = duration;
  float total = 0.0f;
  for (const auto& e : elements) total += e->height * e->scaleY;
  float above = 0.0f;
  for (const auto& e : elements) {
    const float h = e->height * e->scaleY;
    e->x = kRollX;
    // y is the element's centre, hence h / 2. Heights 0.1 and 0.3 put the centres at 1.05 and
    // 1.25; with a duration of 10 the speed is -0.14, so the last centre ends at -0.15 and its
    // lower edge at 0.
    e->y = 1.0f + above + h / 2;
    above += h;
    e->velocityX = 0.0f;
    e->velocityY = (-total - 1.0f) / duration;
  }
}

void CreditRoll::Step(bool draw) {
  const float dt = float(LapTime);
  for (const auto& e : elements) {
    if (draw) e->Draw();
    e->x += e->velocityX * dt;
    e->y += e->velocityY * dt;
  }
  countdown -= dt;
  if (countdown < 0.0f) Start();
}
