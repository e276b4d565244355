// A text box's block layout: a text block in a texture sized to fit, going
// on in further pieces when its rows pass 256 pixels.
#include "hud/text_box.h"

#include "hud/text_library.h"
#include "hud/text_map.h"
#include "image/texture/texture_formats.h"
#include "shell/screen_size.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace {

// A rectangle bottom below any text's last row: measuring in it lists every row.
constexpr int kMeasureBottom = 1 << 24;

// The pixel rectangle a block's rows cover in its texture.
struct BlockExtent {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// One texture of a block: the text's rows measured, a texture sized to them
// (a power of two from 64 to 256 each way), and the rows that fit drawn into
// it. Rows that fit are placed as the library's alignment says; when they
// pass the texture's bottom, they are set from its top and the first row
// that does not fit entirely starts the rest. Returns where the rest starts
// in `text` (its length when every row fits).
size_t RenderBlockPiece(const std::string& text, TextDeviceContext& dc, Texture& texture, int& width, int& height,
                        BlockExtent& extent) {
  TextObject& t = GlobalTextObject;
  const int savedVertical = t.verticalAlign;
  t.text = text.c_str();
  t.textLength = int(text.size());
  // Measure first, every row of the text: the widest row and the rows'
  // height choose the size.
  RowRectList rows;
  t.left = 0, t.top = 0, t.right = 255, t.bottom = kMeasureBottom;
  t.verticalAlign = TextObject::kAlignTop;
  t.draw = 0;
  TextLibrary::DrawText(&t, &dc, &rows);
  t.draw = 1;
  int widest = 0;
  for (int k = 0; k < rows.Count(); ++k) {
    int l, top, r, b;
    rows.GetRect(k, &l, &top, &r, &b);
    widest = std::max(widest, r - l);
  }
  const int rowsHeight = t.font.fontHeight * rows.Count();
  width = TextBox::TextureSide(widest);
  height = TextBox::TextureSide(rowsHeight);
  width = std::max(width, height / 2);
  height = std::max(height, width / 2);
  width = std::max(width, 64);
  height = std::max(height, 64);
  const bool passes = rowsHeight > height;

  texture.surface.Initialize(uint32_t(width), uint32_t(height), AlphaTextureFormat, kTextMapOptions);
  std::vector<uint32_t> work(size_t(width) * size_t(height), 0);
  dc.picture = {work.data(), width, height, width * 4};
  // One pixel below the texture, the rectangle also lists the first row that
  // passes it (its top lies at or above the texture's bottom).
  t.right = width - 1;
  t.bottom = passes ? height + 1 : height - 1;
  t.verticalAlign = passes ? int(TextObject::kAlignTop) : savedVertical;
  rows.Clear();
  TextLibrary::DrawText(&t, &dc, &rows);
  t.verticalAlign = savedVertical;

  size_t restAt = text.size();
  int kept = rows.Count();
  for (int k = 1; passes && k < rows.Count(); ++k) {
    int l, top, r, b, position;
    rows.GetRect(k, &l, &top, &r, &b);
    if (b <= height) continue;
    rows.GetValue(k, &position);
    restAt = size_t(std::max(position, 0));
    kept = k;
    // The rows from this one down go with the rest.
    std::fill(work.begin() + std::min<ptrdiff_t>(ptrdiff_t(top) * width, ptrdiff_t(work.size())), work.end(), 0u);
    break;
  }
  extent = {1 << 30, 1 << 30, -(1 << 30), -(1 << 30)};
  for (int k = 0; k < kept; ++k) {
    int l, top, r, b;
    rows.GetRect(k, &l, &top, &r, &b);
    extent.left = std::min(extent.left, l), extent.top = std::min(extent.top, top);
    extent.right = std::max(extent.right, r), extent.bottom = std::max(extent.bottom, b);
  }
  if (kept == 0) extent = {};
  CopyIntoTexture(work, width, height, texture);
  dc.picture = {};
  return restAt;
}

}  // namespace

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
  TextDeviceContext dc;
  TextLibrary::SelectFont(&dc, font, &GlobalTextObject.font);
  ClearLines();  // the further pieces of an earlier block
  blockTexture.name = "TextMap";
  BlockExtent extent;
  size_t at = RenderBlockPiece(text, dc, blockTexture, blockWidth, blockHeight, extent);
  extentLeft = extent.left, extentTop = extent.top, extentRight = extent.right, extentBottom = extent.bottom;
  // Rows that pass 256 pixels go on in further pieces, each sized to its rows.
  TextPiece* last = nullptr;
  while (at < text.size()) {
    auto piece = std::make_unique<TextPiece>();
    piece->texture.name = "TextMap";
    SetUpTextMapMaterial(piece->material, &piece->texture);
    const size_t used =
        RenderBlockPiece(text.substr(at), dc, piece->texture, piece->blockWidth, piece->blockHeight, extent);
    piece->extentLeft = extent.left, piece->extentTop = extent.top;
    piece->extentRight = extent.right, piece->extentBottom = extent.bottom;
    TextPiece* added = piece.get();
    (last ? last->next : pieces_) = std::move(piece);
    last = added;
    if (used == 0) break;
    at += used;
  }
  TextLibrary::SelectFont(&dc, nullptr, &GlobalTextObject.font);
}

void TextBox::GetXExtent(float* left, float* right) const {
  *left = float(extentLeft);
  *right = float(extentRight);
}

void TextBox::GetYExtent(float* top, float* bottom) const {
  *top = float(extentTop);
  *bottom = float(extentBottom);
}
