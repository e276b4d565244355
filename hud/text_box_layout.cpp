// The two layouts of a text box: the HUD layout's pieces of rows packed
// into ticker and subtitle lines, and the block layout's one texture.
#include "hud/text_box.h"

#include "hud/text_library.h"
#include "image/texture/texture_formats.h"
#include "shell/screen_size.h"

#include <algorithm>
#include <bit>
#include <vector>

using namespace Zentrik;

namespace {

constexpr uint32_t kTextMapOptions = kSurfaceTexture | kSurfaceManaged;  // 17
constexpr uint32_t kTextMapFlags = 0xA011;
constexpr int kTextMapAlphaReference = 20;

// One channel of 0..255 into a mask of the format (its top bits).
uint32_t PackChannel(uint32_t value, uint32_t mask) {
  if (!mask) return 0;
  const int shift = std::countr_zero(mask);
  const int bits = std::popcount(mask);
  return ((bits >= 8 ? value << (bits - 8) : value >> (8 - bits)) << shift) & mask;
}

// The work picture into the texture's surface, keeping colour and alpha.
void CopyIntoTexture(const std::vector<uint32_t>& work, int width, int height, Texture& texture) {
  CDirectDrawSurface& s = texture.surface;
  if (!s.surface()) return;  // no display device
  s.flags |= kImageLockWrite;
  s.Lock(0);
  const PixelFormat& f = s.format;
  const uint32_t bytes = f.BytesPerPixel();
  for (int y = 0; y < height && y < int(s.height); ++y) {
    uint8_t* row = s.Row(y);
    for (int x = 0; x < width && x < int(s.width); ++x) {
      const uint32_t p = work[size_t(y) * size_t(width) + size_t(x)];
      const uint32_t v = PackChannel((p >> 16) & 0xFF, f.redMask) | PackChannel((p >> 8) & 0xFF, f.greenMask) |
                         PackChannel(p & 0xFF, f.blueMask) | PackChannel(p >> 24, f.alphaMask);
      for (uint32_t b = 0; b < bytes; ++b) row[size_t(x) * bytes + b] = uint8_t(v >> (8 * b));
    }
  }
  s.ClearLockBits();
  s.Unlock();
}

void SetUpTextMapMaterial(Material& m, Texture* texture) {
  m.Init();
  m.name = "TextMap";
  m.diffuse = Vec4{1.0f, 1.0f, 1.0f, 1.0f};
  m.flags = kTextMapFlags;
  m.alphaReference = kTextMapAlphaReference;
  m.texture = texture;
}

}  // namespace

TextBox::TextBox() { Reset(); }

TextBox::~TextBox() { ClearLines(); }

void TextBox::Reset() {
  alpha = 255;
  textRight = textBottom = 255;
  ClearLines();
  pieceCount = 0;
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
  t.left = textLeft, t.top = textTop, t.right = textRight, t.bottom = textBottom;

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
    // Rows past the texture or past a piece's rows go on in the next piece.
    if (k >= TextPiece::kMaxRows || (lineHeight > 0 && (k + 1) * lineHeight > kTextureSize)) {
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
  if (restAt > 0 && restAt < int(text.size())) RenderRows(text.substr(size_t(restAt)), font);
}

void TextBox::SetText(const std::string& text, platform::Font* font, uint32_t gdiColour, int height) {
  lineHeight = height ? height : ScreenWidth / 40;
  halfLineHeight = float(lineHeight) / 2.0f;
  baseline = float(ScreenHeight) - halfLineHeight - float(ScreenHeight / 60);
  lineHeightFraction = float(lineHeight) / 256.0f;
  colour_ = gdiColour;
  GlobalTextObject.textColour = gdiColour;
  RenderBlock(text, font);
}

void TextBox::RenderBlock(const std::string& text, platform::Font* font) {
  TextObject& t = GlobalTextObject;
  std::vector<uint32_t> work;
  TextDeviceContext dc;
  TextLibrary::SelectFont(&dc, font, &t.font);
  t.left = 0, t.top = 0, t.right = 255, t.bottom = 255;
  t.text = text.c_str();
  t.textLength = int(text.size());
  // Measure first: the widest row and the rows' height choose the size.
  RowRectList rows;
  t.draw = 0;
  TextLibrary::DrawText(&t, &dc, &rows);
  t.draw = 1;
  int widest = 0;
  for (int k = 0; k < rows.Count(); ++k) {
    int l, top, r, b;
    rows.GetRect(k, &l, &top, &r, &b);
    widest = std::max(widest, r - l);
  }
  int width = TextureSide(widest);
  int height = TextureSide(t.font.fontHeight * rows.Count());
  width = std::max(width, height / 2);
  height = std::max(height, width / 2);
  width = std::max(width, 64);
  height = std::max(height, 64);
  blockWidth = width, blockHeight = height;

  blockTexture.name = "TextMap";
  blockTexture.surface.Initialize(uint32_t(width), uint32_t(height), AlphaTextureFormat, kTextMapOptions);
  work.assign(size_t(width) * size_t(height), 0);
  dc.picture = {work.data(), width, height, width * 4};
  t.right = width - 1, t.bottom = height - 1;
  rows.Clear();
  TextLibrary::DrawText(&t, &dc, &rows);
  extentLeft = extentTop = 1 << 30;
  extentRight = extentBottom = -(1 << 30);
  for (int k = 0; k < rows.Count(); ++k) {
    int l, top, r, b;
    rows.GetRect(k, &l, &top, &r, &b);
    extentLeft = std::min(extentLeft, l), extentTop = std::min(extentTop, top);
    extentRight = std::max(extentRight, r), extentBottom = std::max(extentBottom, b);
  }
  if (rows.Count() == 0) extentLeft = extentTop = extentRight = extentBottom = 0;
  CopyIntoTexture(work, width, height, blockTexture);
  TextLibrary::SelectFont(&dc, nullptr, &t.font);
}

void TextBox::GetXExtent(float* left, float* right) const {
  *left = float(extentLeft);
  *right = float(extentRight);
}

void TextBox::GetYExtent(float* top, float* bottom) const {
  *top = float(extentTop);
  *bottom = float(extentBottom);
}

void TextBox::PushUp(int pixels) {
  pushUp += pixels;
  alpha -= 100;
}
