// The RGB and palette conversion loops: one specialised loop per pair of
// pixel sizes and per alpha/key case, with all mask arithmetic done once per
// call outside the loops.
#include "image/blit_converters.h"

#include "image/pixel_access.h"

// Converts pixels by moving each colour channel from its source mask to its destination mask.
// ConvertRgb and ConvertPalette check the bit counts, then use them to index tables of template
// instances, one for each pair of pixel sizes. The chosen instance builds its RgbMoves once, picks
// an alpha or key case from the formats and the keyed flag, and runs a row loop compiled for that
// case. The bit count checks must come before the table lookups, which have no bounds checks of
// their own.
ChannelMove ChannelMove::Between(uint32_t sourceMask, uint32_t destinationMask) {
  ChannelMove move;
  // A channel absent on either side keeps zero masks, so Apply gives 0 for it and leaves the other
  // channels undisturbed when they are combined.
  if (sourceMask == 0 || destinationMask == 0) return move;
  // Lowest bit plus width is the position just above a channel's top bit, and the difference lines
  // up the two tops. From 0xF800 to 0xFF0000 that is 16 - 24 = -8, a left shift of 8, so 0xF800
  // becomes 0xF80000; the opposite direction shifts right by 8.
  const int shift = static_cast<int>(MaskLowestBit(sourceMask) + MaskBitWidth(sourceMask)) -
                    static_cast<int>(MaskLowestBit(destinationMask) + MaskBitWidth(destinationMask));
  move.sourceMask = sourceMask;
  move.destinationMask = destinationMask;
  move.rightShift = shift > 0 ? shift : 0;
  move.leftShift = shift < 0 ? -shift : 0;
  return move;
}

namespace {

// Selected in ConvertPair and passed as a template argument, so the pixel loop carries no run-time
// test for it.
enum class AlphaCase { kCarryAlpha, kDropAlpha, kOpaque, kKeyed };

struct RgbMoves {
  ChannelMove red, green, blue, alpha;
  // The destination's whole alpha mask, ORed in to make a pixel fully opaque. It is zero for a
  // format without an alpha mask, so the OR then changes nothing.
  uint32_t opaqueAlpha = 0;

  RgbMoves(const PixelFormat& from, const PixelFormat& to)
      : red(ChannelMove::Between(from.redMask, to.redMask)),
        green(ChannelMove::Between(from.greenMask, to.greenMask)),
        blue(ChannelMove::Between(from.blueMask, to.blueMask)),
        alpha(ChannelMove::Between(from.alphaMask, to.alphaMask)),
        opaqueAlpha(to.alphaMask) {}

  uint32_t Colour(uint32_t p) const { return red.Apply(p) | green.Apply(p) | blue.Apply(p); }
};

template <int SourceBytes, int DestinationBytes, AlphaCase Case>
void ConvertRows(Image& destination, const Image& source, uint32_t width, uint32_t height,
                 const RgbMoves& moves, uint32_t key) {
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t* in = source.Row(static_cast<int32_t>(y));
    uint8_t* out = destination.Row(static_cast<int32_t>(y));
    for (uint32_t x = 0; x < width; ++x, in += SourceBytes, out += DestinationBytes) {
      const uint32_t p = ReadPixelValue<SourceBytes>(in);
      uint32_t d;
      if constexpr (Case == AlphaCase::kCarryAlpha) {
        d = moves.Colour(p) | moves.alpha.Apply(p);
      } else if constexpr (Case == AlphaCase::kDropAlpha) {
        d = moves.Colour(p);
      } else if constexpr (Case == AlphaCase::kOpaque) {
        d = moves.Colour(p) | moves.opaqueAlpha;
      } else {
        // The key is compared with the raw source pixel, before conversion, so it must be given in
        // the source format and match every bit read. A match writes 0, which clears alpha along
        // with colour.
        d = p == key ? 0 : (moves.Colour(p) | moves.opaqueAlpha);
      }
      WritePixelValue<DestinationBytes>(out, d);
    }
  }
}

template <int SourceBytes, int DestinationBytes>
void ConvertPair(Image& destination, const Image& source, uint32_t width, uint32_t height,
                 bool keyed, uint32_t key) {
  const RgbMoves moves(source.format, destination.format);
  const bool sourceAlpha = source.format.flags & kPixelAlpha;
  const bool destinationAlpha = destination.format.flags & kPixelAlpha;
  // Source alpha is tested first, so the key counts only for sources without the alpha flag; the
  // two cases above the keyed test never read it.
  if (sourceAlpha && destinationAlpha) {
    ConvertRows<SourceBytes, DestinationBytes, AlphaCase::kCarryAlpha>(destination, source, width,
                                                                       height, moves, key);
  } else if (sourceAlpha) {
    ConvertRows<SourceBytes, DestinationBytes, AlphaCase::kDropAlpha>(destination, source, width,
                                                                      height, moves, key);
  } else if (!keyed) {
    ConvertRows<SourceBytes, DestinationBytes, AlphaCase::kOpaque>(destination, source, width,
                                                                   height, moves, key);
  } else {
    ConvertRows<SourceBytes, DestinationBytes, AlphaCase::kKeyed>(destination, source, width,
                                                                  height, moves, key);
  }
}

using PairFunction = void (*)(Image&, const Image&, uint32_t, uint32_t, bool, uint32_t);

// Holds one source size against destination sizes of 1 to 4 bytes. A 16-bit to 32-bit blit looks
// up [1][3] in the table below and reaches ConvertPair<2, 4>.
template <int SourceBytes>
constexpr PairFunction kRowOf[4] = {
    &ConvertPair<SourceBytes, 1>, &ConvertPair<SourceBytes, 2>, &ConvertPair<SourceBytes, 3>,
    &ConvertPair<SourceBytes, 4>};

// [source bytes - 1][destination bytes - 1]
constexpr const PairFunction* kRgbConverters[4] = {kRowOf<1>, kRowOf<2>, kRowOf<3>, kRowOf<4>};

// Guards the table index as well as the format: 15 bits would divide down to the one-byte entry,
// and 0 bits would index before the table.
bool IsWholeBytePixel(uint32_t bitCount) {
  return bitCount == 8 || bitCount == 16 || bitCount == 24 || bitCount == 32;
}

// --- palette form ---

enum class PaletteCase { kRaw, kKeyed, kConvert };

template <int PaletteBytes, int DestinationBytes, PaletteCase Case>
void ConvertIndexRows(Image& destination, const Image& source, const Image& palette,
                      uint32_t width, uint32_t height, const RgbMoves& moves, uint32_t key) {
  const uint8_t* entries = palette.pixels;
  const uint32_t entryCount = palette.width;
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t* in = source.Row(static_cast<int32_t>(y));
    uint8_t* out = destination.Row(static_cast<int32_t>(y));
    for (uint32_t x = 0; x < width; ++x, out += DestinationBytes) {
      const uint32_t index = in[x];
      uint32_t d = 0;
      // The palette may have fewer than 256 entries, so this check keeps the read inside its row;
      // d stays 0 for an index past the end.
      if (index < entryCount) {
        const uint32_t entry = ReadPixelValue<PaletteBytes>(entries + index * PaletteBytes);
        if constexpr (Case == PaletteCase::kRaw) {
          d = entry;
        } else if constexpr (Case == PaletteCase::kKeyed) {
          // Here the key is a palette index, not a colour: with key 5, index 5 gives 0 even if
          // another entry holds the same colour and is drawn.
          d = index == key ? 0 : (moves.Colour(entry) | moves.opaqueAlpha);
        } else {
          // Alpha stored in the palette entry is not carried over; the result gets full
          // destination alpha instead.
          d = moves.Colour(entry) | moves.opaqueAlpha;
        }
      }
      WritePixelValue<DestinationBytes>(out, d);
    }
  }
}

template <int PaletteBytes, int DestinationBytes>
void ConvertIndexPair(Image& destination, const Image& source, const Image& palette,
                      uint32_t width, uint32_t height, bool keyed, uint32_t key) {
  // The moves start from the palette's format, because the colours are in its entries and the
  // source holds only indices.
  const RgbMoves moves(palette.format, destination.format);
  // With equal formats an entry can be stored unchanged, its alpha bits included. A key rules this
  // out, since each index then has to be compared.
  if (!keyed && palette.format == destination.format) {
    ConvertIndexRows<PaletteBytes, DestinationBytes, PaletteCase::kRaw>(
        destination, source, palette, width, height, moves, key);
  } else if (keyed) {
    ConvertIndexRows<PaletteBytes, DestinationBytes, PaletteCase::kKeyed>(
        destination, source, palette, width, height, moves, key);
  } else {
    ConvertIndexRows<PaletteBytes, DestinationBytes, PaletteCase::kConvert>(
        destination, source, palette, width, height, moves, key);
  }
}

using IndexFunction = void (*)(Image&, const Image&, const Image&, uint32_t, uint32_t, bool,
                               uint32_t);

template <int PaletteBytes>
constexpr IndexFunction kIndexRowOf[4] = {
    &ConvertIndexPair<PaletteBytes, 1>, &ConvertIndexPair<PaletteBytes, 2>,
    &ConvertIndexPair<PaletteBytes, 3>, &ConvertIndexPair<PaletteBytes, 4>};

// [palette bytes - 2][destination bytes - 1]
constexpr const IndexFunction* kIndexConverters[3] = {kIndexRowOf<2>, kIndexRowOf<3>,
                                                      kIndexRowOf<4>};

}  // namespace

bool ConvertRgb(Image& destination, const Image& source, uint32_t width, uint32_t height,
                bool keyed, uint32_t key) {
  if (!IsWholeBytePixel(source.format.bitCount) || !IsWholeBytePixel(destination.format.bitCount)) {
    return false;
  }
  // Dividing by 8 gives bytes per pixel, and the subtraction makes it zero-based: 24 to 16 bits
  // uses [2][1].
  kRgbConverters[source.format.bitCount / 8 - 1][destination.format.bitCount / 8 - 1](
      destination, source, width, height, keyed, key);
  return true;
}

bool ConvertPalette(Image& destination, const Image& source, const Image& palette,
                    uint32_t width, uint32_t height, bool keyed, uint32_t key) {
  const uint32_t paletteBits = palette.format.bitCount;
  // One-byte palette entries have no row in the table, so 8 bits must be refused here: 8 / 8 - 2
  // would be a negative index.
  if (source.format.bitCount != 8 || !IsWholeBytePixel(destination.format.bitCount) ||
      (paletteBits != 16 && paletteBits != 24 && paletteBits != 32)) {
    return false;
  }
  kIndexConverters[paletteBits / 8 - 2][destination.format.bitCount / 8 - 1](
      destination, source, palette, width, height, keyed, key);
  return true;
}
