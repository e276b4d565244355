// A text box's HUD layout: pieces of rows packed into ticker and subtitle
// lines.
#include "hud/text_box.h"

#include "hud/text_library.h"
#include "hud/text_map.h"
#include "image/texture/texture_formats.h"
#include "shell/screen_size.h"

#include <algorithm>
#include <vector>

TextBox::TextBox() { Reset(); }

TextBox::~TextBox() { ClearLines(); }

void TextBox::Reset() {
  alpha = 255;
  textRight = textBottom = 255;
  ClearLines();
  pieceCount = 0;
  // No rows, none placed: the next layout's rows are placed again where
  // they belong (a slot's box is laid out afresh for every text it shows).
  placed = 0;
  alphaState = scaleState = slideXState = slideYState = stretchXState = stretchYState = 0;
  slideX = slideY = 0;
  scale = 0.0f;
  xStretch = yStretch = 5.0f;
  pushUp = 0;
  shadowOffset = float(ScreenHeight / 200);
}

void TextBox::ClearLines() { pieces_.reset(); }

int TextBox::TextureSide(int n) {
  int side = 1;
  while (side < n && side < kTextureSize) side *= 2;
  return side;
}

int TextBox::Layout(const std::string& text, platform::Font* font, uint32_t gdiColour, bool fresh) {
  if (fresh) {
    Reset();
  } else {
    ClearLines();
    pieceCount = 0;
    placed = 0;
  }
  colour_ = gdiColour;
  GlobalTextObject.textColour = gdiColour;
  GlobalTextObject.breakLongWords = 1;
  RenderRows(text, font);
  GlobalTextObject.breakLongWords = 0;

  // Ticker values and the subtitle lines.
  maxHalfLineWidth = ScreenWidth / 2;
  const int firstHalf = pieces_ && pieces_->rowCount > 0 ? pieces_->rowHalfWidth[0] : 0;
  tickerPosition = firstHalf + ScreenWidth;
  totalWidth = -firstHalf;
  lineCount = 0;
  std::fill(std::begin(lineHalfWidth), std::end(lineHalfWidth), -1);
  std::fill(std::begin(rowsPerLine), std::end(rowsPerLine), -1);
  int line = 0;
  for (TextPiece* p = pieces_.get(); p; p = p->next.get()) {
    for (int k = 0; k < p->rowCount; ++k) {
      const int half = p->rowHalfWidth[k];
      if (line == 0 || half == 0 || lineHalfWidth[line] + half > maxHalfLineWidth) {
        if (line == kMaxLines) break;  // no room for more lines: the rest is dropped
        if (line > 0) lineHalfWidth[line] -= spaceWidth / 2;
        ++line;
        lineHalfWidth[line] = 0;
        rowsPerLine[line] = 0;
      }
      ++rowsPerLine[line];
      totalWidth += spaceWidth + 2 * half;
      lineHalfWidth[line] += half + spaceWidth / 2;
    }
  }
  if (line > 0) lineHalfWidth[line] -= spaceWidth / 2;
  lineCount = line;
  halfLineHeight = float(lineHeight) / 2.0f;
  baseline = float(ScreenHeight) - halfLineHeight - float(ScreenHeight / 60);
  textureRightFraction = float(textRight) / 256.0f;
  return lineHeight * lineCount;
}

void TextBox::RenderRows(const std::string& text, platform::Font* font) {
  if (text.empty()) return;
  TextPiece* piece = nullptr;
  if (!pieces_) {
    textLeft = textTop = 0;
    textRight = textBottom = 255;
    lineHeight = ScreenWidth / 40;
    pieces_ = std::make_unique<TextPiece>();
    piece = pieces_.get();
  } else {
    TextPiece* last = pieces_.get();
    while (last->next) last = last->next.get();
    last->next = std::make_unique<TextPiece>();
    piece = last->next.get();
  }
  ++pieceCount;
  TextObject& t = GlobalTextObject;
  // The library lists only the rows whose top lies above the rectangle's
  // bottom; one pixel below the texture, that takes in the first row that no
  // longer fits (its top lies above 256 while the rows before it fit), where
  // the rest of the text starts.
  t.left = textLeft, t.top = textTop, t.right = textRight, t.bottom = kTextureSize;

  piece->texture.name = "TextMap";
  piece->texture.surface.Initialize(kTextureSize, kTextureSize, AlphaTextureFormat, kTextMapOptions);
  SetUpTextMapMaterial(piece->material, &piece->texture);
  std::vector<uint32_t> work(size_t(kTextureSize) * kTextureSize, 0);
  TextDeviceContext dc;
  dc.picture = {work.data(), kTextureSize, kTextureSize, kTextureSize * 4};
  TextLibrary::SelectFont(&dc, font, &t.font);
  if (font) spaceWidth = platform::MeasureText(*font, "G H").cx - platform::MeasureText(*font, "GH").cx;

  const int savedHorizontal = t.horizontalAlign, savedVertical = t.verticalAlign;
  t.horizontalAlign = TextObject::kAlignCentre;
  t.verticalAlign = TextObject::kAlignTop;
  t.text = text.c_str();
  t.textLength = int(text.size());
  RowRectList rows;
  TextLibrary::DrawText(&t, &dc, &rows);
  t.horizontalAlign = savedHorizontal, t.verticalAlign = savedVertical;

  int restAt = -1;
  for (int k = 0; k < rows.Count(); ++k) {
    int l, top, r, b, position;
    rows.GetRect(k, &l, &top, &r, &b);
    rows.GetValue(k, &position);
    if (k == 0 && piece == pieces_.get()) lineHeight = b - top;
    // The first row whose bottom reaches 256 pixels, or a 13th row, starts
    // the rest of the text in the next piece; a piece keeps its first row.
    if (k > 0 && (k >= TextPiece::kMaxRows || (k + 1) * lineHeight >= kTextureSize)) {
      restAt = position;
      break;
    }
    piece->rowHalfWidth[k] = (r - l) / 2;
    piece->rowFollowsSpace[k] = position > 0 ? text[size_t(position) - 1] == ' ' : text[0] == ' ';
    piece->rowRect[0] = l, piece->rowRect[1] = top, piece->rowRect[2] = r, piece->rowRect[3] = b;
    piece->rowCount = k + 1;
  }
  // Rows past the piece's rows are cleared from its picture.
  if (restAt >= 0 && lineHeight > 0)
    std::fill(work.begin() + std::min<ptrdiff_t>(ptrdiff_t(piece->rowCount) * lineHeight * kTextureSize, ptrdiff_t(work.size())),
              work.end(), 0u);
  CopyIntoTexture(work, kTextureSize, kTextureSize, piece->texture);
  TextLibrary::SelectFont(&dc, nullptr, &t.font);
  if (restAt > 0 && restAt < int(text.size())) {
    RenderRows(text.substr(size_t(restAt)), font);
    // The rest's first row follows what stood before it here: the blank at
    // the break, which the rest itself no longer holds.
    if (piece->next && piece->next->rowCount > 0) piece->next->rowFollowsSpace[0] = text[size_t(restAt) - 1] == ' ';
  }
}

void TextBox::PushUp(int pixels) {
  pushUp += pixels;
  alpha -= 100;
}
