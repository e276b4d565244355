// A text box's drawing each frame: still rows, the ticker, the appear and
// leave effects and the gradient band, each row one screen quad.
#include "hud/text_box.h"

#include "render/textured_quad.h"
#include "shell/frame_state.h"
#include "shell/screen_size.h"

#include <algorithm>
#include <cmath>

namespace {

// Draws a laid-out box's rows as textured screen quads, each row through DrawQuad and ScreenQuad.
// DrawStatic and Animate set row positions once with PlaceLines and then shift them, while Scroll
// works out x afresh from tickerPosition on each call. The rows, baseline and halfLineHeight must
// come from an earlier layout. Effect progress stays in the box between calls, so one call is one
// frame's step, and the int results tell the caller when a movement ends.
constexpr float kBandU0 = 0.1f, kBandU1 = 0.9f;

// A screen quad centred at (x, y) with half extents (hw, hh), in pixels.
void ScreenQuad(Material* material, float x, float y, float hw, float hh, float u0, float u1, float v0, float v1,
                const Vec4& colour) {
  TexturedQuad q;
  q.material = material;
  // Maps pixels 0 to size - 1 onto 0 to 1, so at width 640 pixel 639 gives 1.0; a size of 1 or
  // less would otherwise divide by zero or flip the sign.
  const float sx = ScreenWidth > 1 ? 1.0f / float(ScreenWidth - 1) : 1.0f;
  const float sy = ScreenHeight > 1 ? 1.0f / float(ScreenHeight - 1) : 1.0f;
  const float xs[4] = {x - hw, x + hw, x + hw, x - hw};
  const float ys[4] = {y - hh, y - hh, y + hh, y + hh};
  const float us[4] = {u0, u1, u1, u0};
  const float vs[4] = {v0, v0, v1, v1};
  for (int i = 0; i < 4; ++i) {
    q.vertices[i].projected.x = xs[i] * sx;
    q.vertices[i].projected.y = ys[i] * sy;
    q.vertices[i].uv0 = Vec2{us[i], vs[i]};
    q.vertices[i].colour = colour;
  }
  q.DrawScreenQuad();
}

// Levels below 2 count as 1, so callers can divide by it; level 4 makes steps a quarter as long.
int SlowMotionDivisor() { return SlowMotionLevel >= 2 ? SlowMotionLevel : 1; }

}  // namespace

void TextBox::DrawQuad(const TextPiece& piece, int row, float x, float y, float halfWidth, float halfHeight,
                       int alphaNow) {
  const float a = float(std::clamp(alphaNow, 0, 255)) / 255.0f;
  // Rows are centred in the texture, so the u range comes from the unscaled half width: with
  // textRight 255 and half width 40, u0 is 87.5 / 256 and u1 is 167.5 / 256. Stretching changes
  // only the quad.
  const float u0 = (float(textRight) / 2.0f - float(piece.rowHalfWidth[row])) / 256.0f;
  const float u1 = float(textRight) / 256.0f - u0;
  const float v0 = float(row * lineHeight) / 256.0f;
  const float v1 = float((row + 1) * lineHeight) / 256.0f;
  Material* m = const_cast<Material*>(&piece.material);
  // The black copy goes first, so that the white one lies over it.
  if (!drawnWithoutShadow)
    ScreenQuad(m, x + shadowOffset, y + shadowOffset, halfWidth, halfHeight, u0, u1, v0, v1, Vec4{0, 0, 0, a});
  ScreenQuad(m, x, y, halfWidth, halfHeight, u0, u1, v0, v1, Vec4{1, 1, 1, a});
}

// Walks the rows and the 1-based subtitle lines in step, using the row count and half width the
// layout stored for each line.
void TextBox::PlaceLines() {
  placed = 1;
  int line = 1, indexOnLine = 0, widthsBefore = 0;
  int previousFollows = 0;
  for (TextPiece* p = pieces_.get(); p; p = p->next.get()) {
    // A piece's first row takes the flag of the row before it.
    if (p != pieces_.get() && p->rowCount > 0) p->rowFollowsSpace[0] = previousFollows;
    for (int k = 0; k < p->rowCount; ++k) {
      while (line <= lineCount && indexOnLine >= rowsPerLine[line]) {
        ++line;
        indexOnLine = 0;
        widthsBefore = 0;
      }
      if (line > lineCount) {
        p->rowX[k] = p->rowY[k] = -100000;  // a dropped row: off the screen
        continue;
      }
      const int half = p->rowHalfWidth[k];
      // rowX is the row's centre: a lone 80 pixel row on a 640 screen gets 320 - 40 + 0 + 0 + 40 =
      // 320.
      p->rowX[k] = ScreenWidth / 2 - lineHalfWidth[line] + widthsBefore +
                   spaceWidth * indexOnLine * p->rowFollowsSpace[k] + half;
      // The last line's centre lies one line height above the baseline: with baseline 464, height
      // 16 and two lines, the rows get 432 and 448.
      p->rowY[k] = int(baseline) - (lineCount - line + 1) * lineHeight;
      widthsBefore += 2 * half;
      ++indexOnLine;
    }
    if (p->rowCount > 0) previousFollows = p->rowFollowsSpace[p->rowCount - 1];
  }
}

void TextBox::PlacedRowsExtent(int* left, int* top, int* right, int* bottom) const {
  const int halfHeight = int(halfLineHeight);
  // Until the first row is seen the outputs are only written, so the caller need not set them.
  bool any = false;
  for (const TextPiece* p = pieces_.get(); p; p = p->next.get())
    for (int k = 0; k < p->rowCount; ++k) {
      const int l = p->rowX[k] - p->rowHalfWidth[k], r = p->rowX[k] + p->rowHalfWidth[k];
      const int t = p->rowY[k] - halfHeight, b = p->rowY[k] + halfHeight;
      *left = any ? std::min(*left, l) : l;
      *right = any ? std::max(*right, r) : r;
      *top = any ? std::min(*top, t) : t;
      *bottom = any ? std::max(*bottom, b) : b;
      any = true;
    }
  if (!any) *left = *top = *right = *bottom = 0;
}

// Changes the stored positions for good, so callers take the same amount off pushUp.
void TextBox::MoveRowsUp(int pixels) {
  for (TextPiece* p = pieces_.get(); p; p = p->next.get())
    for (int k = 0; k < p->rowCount; ++k) p->rowY[k] -= pixels;
}

void TextBox::DrawRows(float xStretchNow, float yStretchNow, float scaleNow, int alphaNow) {
  for (TextPiece* p = pieces_.get(); p; p = p->next.get())
    for (int k = 0; k < p->rowCount; ++k)
      DrawQuad(*p, k, float(p->rowX[k] + slideX), float(p->rowY[k] + slideY),
               float(p->rowHalfWidth[k]) * xStretchNow * scaleNow, halfLineHeight * scaleNow * yStretchNow, alphaNow);
}

void TextBox::DrawStatic() {
  // Placing again on a later frame would undo the moves made by MoveRowsUp.
  if (!placed) PlaceLines();
  if (pushUp > 0 && !GamePaused) {
    // A fixed step per call, whatever the lap time: at width 640 a pushUp of 32 takes six steps of
    // 5 and one of 2.
    const int step = std::min(pushUp, ScreenWidth / 128);
    MoveRowsUp(step);
    pushUp -= step;
  }
  for (TextPiece* p = pieces_.get(); p; p = p->next.get())
    for (int k = 0; k < p->rowCount; ++k)
      DrawQuad(*p, k, float(p->rowX[k]), float(p->rowY[k]), float(p->rowHalfWidth[k]), halfLineHeight, alpha);
}

int TextBox::Scroll(int step) {
  if (!GamePaused) tickerPosition -= step;
  // tickerPosition is the first row's centre. One 80 pixel row with a space of 8 has totalWidth
  // 48, so at -48 its right edge is at -8, off the screen.
  if (tickerPosition <= -totalWidth) return 0;
  float x = float(tickerPosition);
  int previousHalf = -1;
  for (TextPiece* p = pieces_.get(); p; p = p->next.get()) {
    for (int k = 0; k < p->rowCount; ++k) {
      const int half = p->rowHalfWidth[k];
      // Steps from centre to centre; -1 marks the first row, since 0 is a possible half width.
      if (previousHalf >= 0) x += float(previousHalf + half + (p->rowFollowsSpace[k] ? spaceWidth : 0));
      // Later rows lie further right still, so the walk can stop while the ticker goes on.
      if (x - float(half) > float(ScreenWidth)) return 1;
      if (x + float(half) > 0.0f) DrawQuad(*p, k, x, baseline, float(half), halfLineHeight, alpha);
      previousHalf = half;
    }
  }
  return 1;
}

int TextBox::ScrollFade(int step) {
  // Alpha falls by 5 per call even during a pause: from 255 there are at most 50 draws, and the
  // 51st call returns 0.
  if (alpha - 5 <= 0) {
    alpha = 0;
    return 0;
  }
  alpha -= 5;
  return Scroll(step);
}

// Steps each effect in the mask, then draws. An appear sets its start value only while the
// effect's state is 0; a leave goes on from the current value.
int TextBox::Animate(uint32_t mask) {
  const bool leave = (mask & kEffectLeave) != 0;
  if (!placed) PlaceLines();
  bool moved = false;
  if (GamePaused) {
    moved = !leave;  // nothing moves: an appear is not done, a leave not over
  } else {
    const int div = SlowMotionDivisor();
    const double lap = LapTime;
    const int up = std::min(pushUp, int(std::floor(double(ScreenWidth) / 128.0 * lap * 30.0)) / div);
    if (up > 0) {
      MoveRowsUp(up);
      pushUp -= up;
    }
    if (mask & kEffectAlpha) {
      if (!leave) {
        if (alphaState == 0) alpha = 0, alphaState = 1;
        // With a lap of 0.125 s an appear adds 4 * 15 = 60 and a leave takes off 30.
        if (alpha < 255) moved = true, alpha = std::min(255, alpha + 4 * int(std::floor(lap * 120.0)) / div);
      } else if (alpha > 0) {
        moved = true;
        alpha = std::max(0, alpha - int(std::floor(lap * 240.0)) / div);
      }
    }
    if (mask & kEffectScale) {
      if (!leave) {
        if (scaleState == 0) scale = 0.0f, scaleState = 1;
        if (scale < 1.0f) moved = true, scale = std::min(1.0f, scale + float(lap * 4.0) / float(div));
      } else if (scale > 0.0f) {
        moved = true;
        scale = std::max(0.0f, scale - float(lap) / float(div));
      }
    }
    if (mask & kEffectSlideX) {
      if (!leave) {
        if (slideXState == 0) slideX = ScreenWidth, slideXState = 1;
        // Close to the end the offset snaps to 0 without counting as movement: line height 16 and
        // a lap of 0.125 s give a limit of 60 pixels.
        if (slideX > int(float(lineHeight) * float(lap) * 30.0f)) {
          moved = true;
          slideX = std::max(0, slideX - 4 * int(std::floor(double(ScreenWidth) * lap)) / div);
        } else {
          slideX = 0;
        }
      } else if (slideX > -ScreenWidth) {
        moved = true;
        slideX = std::max(-ScreenWidth, slideX - int(std::floor(double(ScreenWidth) * lap)) / div);
      }
    }
    if (mask & kEffectSlideY) {
      // Far enough to put the whole box below its place, including the push still to come; pushUp
      // has already been reduced for this frame.
      const int D = (lineCount + 1) * lineHeight + pushUp;
      if (!leave) {
        if (slideYState == 0) slideY = D, slideYState = 1;
        if (slideY > 0) moved = true, slideY = std::max(0, slideY - 4 * int(std::floor(double(D) * lap)) / div);
      } else if (slideY < D) {
        moved = true;
        slideY = std::min(D, slideY + int(std::floor(double(D) * lap)) / div);
      }
    }
    auto stretch = [&](uint32_t bit, float& value, uint16_t& state) {
      if (!(mask & bit)) return;
      if (!leave) {
        if (state == 0) value = 5.0f, state = 1;
        // An appear ends at 1.2, not 1; clamping to the same constant makes the next test false.
        if (value > 1.2f) moved = true, value = std::max(1.2f, value - float(lap * 12.0) / float(div));
      } else if (value < 5.0f) {
        moved = true;
        value = std::min(5.0f, value + float(lap * 3.0) / float(div));
      }
    };
    stretch(kEffectStretchX, xStretch, stretchXState);
    stretch(kEffectStretchY, yStretch, stretchYState);
  }
  // Effects outside the mask draw at rest values, because the members may still hold start values
  // such as scale 0 after Reset.
  const int alphaNow = (mask & kEffectAlpha) ? alpha : 255;
  const float scaleNow = (mask & kEffectScale) ? scale : 1.0f;
  const float xNow = (mask & kEffectStretchX) ? xStretch : 1.0f;
  const float yNow = (mask & kEffectStretchY) ? yStretch : 1.0f;
  // DrawRows reads the slides straight from the box, so an unused one has to be cleared here.
  if (!(mask & kEffectSlideX)) slideX = 0;
  if (!(mask & kEffectSlideY)) slideY = 0;
  if (mask & kEffectEcho) DrawRows(xNow, yNow, scaleNow, std::max(0, alphaNow - 50));
  DrawRows(xNow, yNow, scaleNow, alphaNow);
  // Clamped steps set moved even on the frame that reaches the end, so the finish is reported one
  // call later. Echo alone moves nothing and finishes at once unless paused.
  if (leave) return moved ? kAnimateDone : kAnimateMoving;
  return moved ? kAnimateMoving : kAnimateDone;
}

void TextBox::DrawBand(int8_t percent, Material* material) {
  const float w = float(percent) * float(ScreenWidth) / 100.0f;
  // w is passed as the half extent: 50 percent of 640 gives a quad from -160 to 480.
  ScreenQuad(material, w * 0.5f, baseline, w, halfLineHeight, kBandU0, kBandU1, 0.0f, 1.0f, Vec4{1, 1, 1, 1});
}

void TextBox::DrawBandFull(Material* material) {
  // The quad is two screens wide, so the screen shows u from 0.3 to 0.7.
  ScreenQuad(material, float(ScreenWidth) / 2.0f, baseline, float(ScreenWidth), halfLineHeight, kBandU0, kBandU1,
             0.0f, 1.0f, Vec4{1, 1, 1, 1});
}
