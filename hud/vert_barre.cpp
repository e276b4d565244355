// The vertical gauge; see vert_barre.h.
#include "hud/vert_barre.h"

namespace {

constexpr uint32_t kGaugeMaterialFlags = 0x2010;
constexpr float kGaugeEaseSeconds = 0.5f;

}  // namespace

VertBarre::VertBarre(std::string elementName, const std::string& directory, const std::string& frameFile,
                     uint32_t frameFlags, const std::string& fillFile, uint32_t fillFlags, float max, float min)
    : Bitmap2D(elementName, directory, frameFile, frameFlags | kGaugeMaterialFlags),
      fill(std::make_unique<Bitmap2D>(elementName, directory, fillFile, fillFlags | kGaugeMaterialFlags)),
      displayed(min),
      maximum(max),
      minimum(min) {}

void VertBarre::SetValue(float value) {
  if (value > maximum)
    value = maximum;
  else if (!(value >= minimum))
    value = minimum;
  if (value == target) return;
  animating = 1;
  start = displayed;
  target = value;
  timeLeft = kGaugeEaseSeconds;
}

void VertBarre::Update(float dt) {
  fill->Update(dt);
  if (!animating) return;
  timeLeft -= dt;
  if (timeLeft > 0.0f) {
    const float t = 1.0f - timeLeft * 2.0f;
    displayed = start + t * t * t * (target - start);
  } else {
    displayed = target;
    animating = 0;
  }
}

float VertBarre::FillFraction() const {
  // A gauge without a range is full at its maximum and empty below it.
  if (maximum == minimum) return displayed >= maximum ? 1.0f : 0.0f;
  return (displayed - minimum) / (maximum - minimum);
}

void VertBarre::Draw() {
  // The frame's own draw brings its child lists before and after it.
  Bitmap2D::Draw();
  fill->SetAlpha(alpha);
  fill->SetSize(GetLocalWidth(), GetLocalHeight() * FillFraction());
  fill->SetPos(GetLocalLeft() + GetLocalWidth() / 2, GetLocalTop() + GetLocalHeight() - fill->GetLocalHeight() / 2);
  fill->Draw();
}
