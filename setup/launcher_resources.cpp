// Finding and decoding the resources that the build embedded.
#include "setup/launcher_resources.h"

#include "setup/launcher_pixels.h"
#include "setup/launcher_resource_data.h"

namespace {

// Finds embedded records by a linear search on id and kind together, and expands run-length coded
// bitmaps to 32-bit pixels. Texts are returned as a view of the embedded bytes, without a copy.
// The icon goes through the same bitmap decoder and then gets its alpha channel.
const LauncherResourceRecord* FindRecord(int id, LauncherResourceKind kind) {
  for (size_t i = 0; i < kLauncherResourceRecordCount; ++i)
    if (kLauncherResourceRecords[i].id == id && kLauncherResourceRecords[i].kind == kind)
      return &kLauncherResourceRecords[i];
  return nullptr;
}

}  // namespace

bool DecodeLauncherBitmap(int id, int& width, int& height, std::vector<uint32_t>& pixels) {
  const LauncherResourceRecord* r = FindRecord(id, LauncherResourceKind::Bitmap);
  if (!r || r->width <= 0 || r->height <= 0 || r->size % 4 != 0) return false;
  size_t total = static_cast<size_t>(r->width) * static_cast<size_t>(r->height);
  std::vector<uint32_t> out;
  out.reserve(total);
  const auto* p = reinterpret_cast<const unsigned char*>(r->data);
  for (size_t i = 0; i < r->size; i += 4) {
    // The count is stored less one, so 0 means one pixel and 255 means 256. The bytes 2, 10, 20,
    // 30 give three pixels of 0x1E140A.
    size_t run = static_cast<size_t>(p[i]) + 1;
    uint32_t colour = uint32_t(p[i + 1]) | uint32_t(p[i + 2]) << 8 | uint32_t(p[i + 3]) << 16;
    if (out.size() + run > total) return false;
    out.insert(out.end(), run, colour);
  }
  if (out.size() != total) return false;
  // The outputs are written only after every check has passed, so a failed decode leaves the
  // caller's values as they were.
  width = r->width;
  height = r->height;
  pixels = std::move(out);
  return true;
}

std::string_view LauncherTextResource(int id) {
  const LauncherResourceRecord* r = FindRecord(id, LauncherResourceKind::Text);
  return r ? std::string_view(r->data, r->size) : std::string_view();
}

bool LauncherIconPixels(int& width, int& height, std::vector<uint32_t>& pixels) {
  if (!DecodeLauncherBitmap(kIconResource, width, height, pixels)) return false;
  // Decoded pixels have a zero top byte, so the alpha is set here. The key colour must be compared
  // before that.
  for (uint32_t& p : pixels) p = p == kKeyColour ? 0u : (p | 0xFF000000u);
  return true;
}
