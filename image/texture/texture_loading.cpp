// Pictures into textures: archive entry or disk file, TGA decoding into a
// mipmapped image, conversion into the device surface level by level, and
// the checkerboard that stands in for anything missing.
#include "image/texture/texture_manager.h"

#include "image/blit.h"
#include "image/drawing.h"
#include "image/tga.h"
#include "image/texture/texture_formats.h"
#include "resources/archive_manager.h"
#include "resources/data_file.h"
#include "shell/debug_stream.h"

#include <bit>
#include <cstring>

using namespace Zentrik;

namespace {

// Turns a named picture into a filled device surface. LoadTexture takes the bytes from the current
// archive tree or else from disk, and LoadImageIntoTexture decodes them into an image in memory
// before it creates the surface and blits into it. True-colour pictures are copied level by level,
// while colour-mapped ones are first expanded through their palette into a single level.
// Unreadable input ends in the checkerboard; when no device surface can be made, the work stops
// there and nothing is drawn.
constexpr uint32_t kTextureManaged = kSurfaceTexture | kSurfaceManaged;  // 0x11
// The surface option that puts a texture on texture stage 1.
constexpr uint32_t kTextureStage1 = 0x100;

// The bit width of the size, which is the number of mip levels down to 1: 256 has 23 leading zeros
// and gives 9, 100 has 25 and gives 7.
uint32_t HalvingCount(uint32_t size) { return size == 0 ? 0 : 32u - uint32_t(std::countl_zero(size)); }

// Adds the access bits to the image's flags before locking. Each call here is paired with
// UnlockAfterUse on the same image before another level of it is locked.
void LockForUse(Image& image, uint32_t access, uint32_t level) {
  image.flags |= access;
  image.Lock(level);
}
void UnlockAfterUse(Image& image) {
  image.ClearLockBits();
  image.Unlock();
}

// Colour-mapped pixels looked up in the palette, into an image of the
// palette's format. Indices past the palette give 0.
void ExpandIndices(const Image& indices, const Image& palette, Image& out) {
  const uint32_t ib = indices.BytesPerPixel(), pb = palette.BytesPerPixel();
  for (uint32_t y = 0; y < indices.height; ++y) {
    for (uint32_t x = 0; x < indices.width; ++x) {
      // Cleared for every pixel because the copy below fills only the one or two low bytes of an
      // index; leftover upper bytes would spoil the range test.
      uint32_t index = 0;
      std::memcpy(&index, indices.PixelAddress(int32_t(x), int32_t(y)), ib);
      uint8_t* dst = out.PixelAddress(int32_t(x), int32_t(y));
      if (index < palette.width) {
        std::memcpy(dst, palette.PixelAddress(int32_t(index), 0), pb);
      } else {
        std::memset(dst, 0, pb);
      }
    }
  }
}

}  // namespace

void MakeCheckerboardTexture(Texture& texture, uint32_t options) {
  CDirectDrawSurface& s = texture.surface;
  s.Initialize(32, 32, OpaqueTextureFormat, options | kTextureManaged);
  if (!s.surface()) return;  // no display device yet
  LockForUse(s, kImageLockWrite, 0);
  DrawCheckerboard(s, 2);
  UnlockAfterUse(s);
}

void TextureManager::LoadTexture(const std::string& fileName, Texture& texture) {
  // Joined without a separator, so the path has to bring its own closing slash.
  const std::string full = currentPath_ + fileName;
  const int stages = SimultaneousTextureCount ? SimultaneousTextureCount() : 1;
  // The '@' counts anywhere in the file name but not in the directory path, whereas the '&' below
  // must be its first character.
  const uint32_t options = stages > 1 && fileName.find('@') != std::string::npos ? kTextureStage1 : 0;
  const bool colourKeyed = !fileName.empty() && fileName[0] == '&';
  if (full.empty()) {
    MakeCheckerboardTexture(texture, 0);
    return;
  }
  // The archive is asked first; a file on disk is used only when there is no tree or the tree has
  // no such entry.
  if (ArchiveTree* tree = TheArchiveManager().CurrentTree()) {
    if (std::vector<uint8_t>* data = tree->GetEntryData(full)) {
      std::vector<uint8_t> bytes;
      // Takes the buffer over without copying and leaves the tree's vector empty; the bytes are
      // freed when this function returns.
      bytes.swap(*data);
      LoadImageIntoTexture(bytes, texture, colourKeyed, options, full);
      return;
    }
  }
  DataFileHandle file = OpenDataFileRaw(full);
  if (!file) {
    MakeCheckerboardTexture(texture, 0);
    return;
  }
  std::vector<uint8_t> bytes;
  uint8_t chunk[65536];
  // Only the bytes actually read are appended, so a short last chunk is right: 150000 bytes arrive
  // as 65536, 65536 and 18928.
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
  file.reset();
  LoadImageIntoTexture(bytes, texture, colourKeyed, options, full);
}

void TextureManager::LoadImageIntoTexture(std::span<const uint8_t> bytes, Texture& texture, bool colourKeyed,
                                          uint32_t options, const std::string& name) {
  CDirectDrawSurface& surface = texture.surface;
  // On a reload the texture may still hold its earlier surface, which has to go before a new one
  // is made.
  surface.Uninitialize();
  TgaInput input(bytes);
  TgaHeader header;
  auto fail = [&](const std::string& why) {
    DebugStream << name << ": " << why << ", a checkerboard stands in\n";
    MakeCheckerboardTexture(texture, options);
  };
  if (!ReadTgaHeader(input, header)) return fail(input.error);
  const PixelFormat pictureFormat = TgaPictureFormat(header);
  if (header.width == 0 || header.height == 0 || pictureFormat.bitCount == 0) {
    return fail("unsupported picture");
  }
  // Counted from the shorter side, so that neither side reaches 0: 256 x 64 gives 7 levels, the
  // last 4 x 1.
  const uint32_t levels = mipmapSwitch ? HalvingCount(std::min<uint32_t>(header.width, header.height)) : 1;
  // Colour keying outranks depth, so a keyed 32-bit picture still takes the keyed format. The
  // depth tested is the picture's own, not that of its colour map: 8-bit indices into a 32-bit map
  // go to the opaque format.
  const PixelFormat& format = colourKeyed                    ? KeyedTextureFormat
                              : pictureFormat.bitCount == 32 ? AlphaTextureFormat
                                                             : OpaqueTextureFormat;
  uint32_t surfaceOptions = options | kTextureManaged;
  if (mipmapSwitch) surfaceOptions |= kSurfaceMipChain;

  if (!pictureFormat.Has(kPixelPalette)) {
    // The pixels follow the identification field; the picture and its mip
    // chain are allocated only once the file is known to hold them.
    if (!CheckTgaPixelData(input, header)) return fail(input.error);
    MipImage picture(header.width, header.height, pictureFormat, 0, levels);
    LockForUse(picture, kImageLockRead | kImageLockWrite, 0);
    bool ok = ReadTgaPixels(input, header, picture);
    // Unlocked before the result is tested, so that a failed read leaves no lock behind.
    UnlockAfterUse(picture);
    if (!ok) return fail(input.error);
    surface.Initialize(header.width, header.height, format, surfaceOptions);
    if (!surface.surface()) return;
    // The lower levels need level 0 complete, so this stays after the read and before the copying.
    BuildMipLevels(picture);
    // The surface may have fewer levels than the picture; the smaller count keeps both locks
    // within range.
    const uint32_t uploads = std::min(levels, surface.mipCount);
    for (uint32_t level = 0; level < uploads; ++level) {
      LockForUse(picture, kImageLockRead | kImageLockWrite, level);
      LockForUse(surface, kImageLockWrite, level);
      if (colourKeyed) {
        BlitImageColorKey(surface, picture, 0);
      } else {
        BlitImage(surface, picture);
      }
      UnlockAfterUse(surface);
      UnlockAfterUse(picture);
    }
    return;
  }

  // Colour-mapped: one level, indices looked up in the colour map.
  const PixelFormat mapFormat = TgaColourMapFormat(header);
  if (mapFormat.bitCount == 0) return fail("unsupported colour map");
  // Declared out here because the blit at the end needs it after the indices are gone.
  MipImage colours;
  // A single row in which pixel i is the colour of index i.
  MipImage palette(TgaPaletteWidth(header), 1, mapFormat, 0, 1);
  LockForUse(palette, kImageLockRead | kImageLockWrite, 0);
  // The index and colour pictures are allocated only once the file is known
  // to hold the indices that follow the colour map.
  bool ok = ReadTgaColourMap(input, header, palette) && CheckTgaPixelData(input, header);
  if (ok) {
    MipImage indices(header.width, header.height, pictureFormat, 0, 1);
    LockForUse(indices, kImageLockRead | kImageLockWrite, 0);
    ok = ReadTgaPixels(input, header, indices);
    if (ok) {
      colours.Create(header.width, header.height, mapFormat, 0, 1);
      LockForUse(colours, kImageLockRead | kImageLockWrite, 0);
      ExpandIndices(indices, palette, colours);
      UnlockAfterUse(colours);
    }
    UnlockAfterUse(indices);
  }
  // Both outcomes pass through here, so the palette is unlocked before a failure draws the
  // checkerboard.
  UnlockAfterUse(palette);
  if (!ok) return fail(input.error);
  // No mip chain is requested, whatever mipmapSwitch says, because only one level was expanded.
  surface.Initialize(header.width, header.height, format, options | kTextureManaged);
  if (!surface.surface()) return;
  LockForUse(colours, kImageLockRead | kImageLockWrite, 0);
  LockForUse(surface, kImageLockWrite, 0);
  if (colourKeyed) {
    BlitImageColorKey(surface, colours, 0);
  } else {
    BlitImage(surface, colours);
  }
  UnlockAfterUse(surface);
  UnlockAfterUse(colours);
}
