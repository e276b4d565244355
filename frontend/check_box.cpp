/*
 * Runs the box as a small state machine: SetChecked, Open and Close each choose a state, a fade
 * rate and a countdown, and Draw shows the pictures, then advances by LapTime until the countdown
 * ends and the state is Idle. One fade value serves both pictures: during a toggle it belongs to
 * the cross and the box is drawn at full, otherwise both use it.
 */
#include "frontend/check_box.h"

#include "frontend/menu_resources.h"
#include "shell/frame_state.h"

namespace {

constexpr float kToggleTime = 0.5f;

// Binds the picture and scales the quad to the box's drawn size.
bool Place(MenuQuad& q, const char* picture, float x, float y, float fade) {
  MenuElement* e = FindMenuPicture(picture);
  if (!e) return false;
  q.BindElement(e);
  q.scaleX = q.width > 0 ? kCheckBoxDrawnSize / q.width : 1.0f;
  q.scaleY = q.height > 0 ? kCheckBoxDrawnSize / q.height : 1.0f;
  q.x = x, q.y = y;
  q.fade = fade;
  return true;
}

}  // namespace

CheckBox::CheckBox() = default;

void CheckBox::SetChecked(int value) {
  if (animationTimeLeft > 0.0f) return;
  checked = value;
  animationTimeLeft = kToggleTime;
  if (value == 1) {
    state = Checking, fade = 0.0f, fadeRate = 2.0f;
  } else {
    state = Unchecking, fade = 1.0f, fadeRate = -2.0f;
  }
}

void CheckBox::Click(float px, float py) {
  const float half = width * scaleX / 2;
  if (x - half <= px && px <= x + half && y - half <= py && py <= y + half) SetChecked(!checked);
}

void CheckBox::Open(float d) {
  state = Opening;
  animationTimeLeft = d;
  // Starts one scaled width above its place: 0.045 x 0.8 = 0.036, covered in d seconds at 0.036 /
  // d, so d must be above 0.
  animatedX = x, animatedY = y - width * scaleX;
  rateX = 0.0f, rateY = width * scaleX / d;
  fade = 0.0f, fadeRate = 1.0f / d;
}

void CheckBox::Close(float d) {
  state = Closing;
  animationTimeLeft = d;
  animatedX = x, animatedY = y;
  rateX = 0.0f, rateY = -(width * scaleX) / d;
  fade = 1.0f, fadeRate = -1.0f / d;
}

void CheckBox::Draw() {
  const bool toggling = state == Checking || state == Unchecking;
  int level = toggling ? 255 : int(fade * 255.0f);
  const bool atPlace = state == Idle || toggling;
  const float cx = atPlace ? x : animatedX, cy = atPlace ? y : animatedY;
  if (Place(box_, "Mcase", cx, cy, toggling ? 1.0f : fade)) box_.Draw(DrawAlphaTested, 1, 1, 1);
  // While unchecking, checked is already 0, yet the cross must still be drawn to fade out.
  if (checked || state == Unchecking) {
    if (toggling) level = int(fade * 255.0f);
    if (Place(cross_, "Mcroix", cx, cy, float(level) / 255.0f)) cross_.Draw(DrawAlphaTested, 1, 1, 1);
  }
  const float lap = float(LapTime);
  animationTimeLeft -= lap;
  if (animationTimeLeft > 0.0f) {
    animatedX += lap * rateX, animatedY += lap * rateY;
    fade += lap * fadeRate;
  } else {
    // Unchecking ends with the fade near 0, and the idle box is drawn with that same fade, so
    // without this the box would vanish along with its cross.
    if (state == Unchecking || state == Opening) fade = 1.0f;
    state = Idle;
  }
}
