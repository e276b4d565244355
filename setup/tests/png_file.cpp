// PNG files for golden screenshots: filter 0 rows, one zlib stream.
#include "png_file.h"

#include <zlib.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

// Writes and reads the golden images as PNG. WritePng turns the pixels into rows of a filter byte
// and RGB triples, compresses them as one stream and wraps it in chunks; ReadPng walks the chunks,
// gathers the stream, unpacks it and rebuilds the pixels. Numbers are stored high byte first
// through Put32 and Get32. Failures are reported by returning false.
void Put32(std::string& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out += static_cast<char>((v >> s) & 0xFF);
}

// Each byte goes through uint8_t first: where char is signed, 0xFF would otherwise widen to all
// ones and spoil the higher bytes. The caller makes sure that four bytes are there.
uint32_t Get32(const std::string& s, size_t at) {
  return uint32_t(uint8_t(s[at])) << 24 | uint32_t(uint8_t(s[at + 1])) << 16 | uint32_t(uint8_t(s[at + 2])) << 8 |
         uint32_t(uint8_t(s[at + 3]));
}

// The length counts the data alone, while the checksum covers the type and the data but not the
// length.
void Chunk(std::string& out, const char* type, const std::string& data) {
  Put32(out, static_cast<uint32_t>(data.size()));
  std::string body = std::string(type, 4) + data;
  out += body;
  Put32(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

// The array also holds a terminating zero, so its users pass the length 8 explicitly.
constexpr char kSignature[] = "\x89PNG\r\n\x1a\n";

}  // namespace

bool WritePng(const std::string& path, const std::vector<uint32_t>& pixels, int width, int height) {
  std::string raw;
  raw.reserve(static_cast<size_t>(height) * (1 + 3 * static_cast<size_t>(width)));
  for (int y = 0; y < height; ++y) {
    // Each row starts with filter type 0, meaning plain bytes: a row of 512 pixels takes 1 + 3 *
    // 512 = 1537 bytes.
    raw += '\0';
    for (int x = 0; x < width; ++x) {
      uint32_t p = pixels[static_cast<size_t>(y) * width + x];
      raw += static_cast<char>((p >> 16) & 0xFF);
      raw += static_cast<char>((p >> 8) & 0xFF);
      raw += static_cast<char>(p & 0xFF);
    }
  }
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
                static_cast<uLong>(raw.size()), 9) != Z_OK)
    return false;
  // The buffer was sized for the worst case; compress2 has put the real length into size.
  packed.resize(size);
  std::string out(kSignature, 8);
  std::string header;
  Put32(header, static_cast<uint32_t>(width));
  Put32(header, static_cast<uint32_t>(height));
  // Bit depth 8 and colour type 2 (RGB), then zeros for compression, filter and interlace. The
  // length is given because the text contains zero bytes.
  header += std::string("\x08\x02\x00\x00\x00", 5);
  Chunk(out, "IHDR", header);
  Chunk(out, "IDAT", packed);
  Chunk(out, "IEND", "");
  std::ofstream f(path, std::ios::binary);
  f.write(out.data(), static_cast<std::streamsize>(out.size()));
  return static_cast<bool>(f);
}

bool ReadPng(const std::string& path, std::vector<uint32_t>& pixels, int& width, int& height) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  std::string s((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (s.size() < 8 || s.compare(0, 8, std::string(kSignature, 8)) != 0) return false;
  std::string idat;
  size_t at = 8;
  width = height = 0;
  // An empty chunk takes 12 bytes: length, type and checksum.
  while (at + 12 <= s.size()) {
    uint32_t len = Get32(s, at);
    // Subtracting cannot wrap here, because the loop condition guarantees 12 bytes; adding a huge
    // length to the position could on a 32-bit size.
    if (len > s.size() - at - 12) return false;
    std::string type = s.substr(at + 4, 4);
    if (type == "IHDR" && len >= 13) {
      width = static_cast<int>(Get32(s, at + 8));
      height = static_cast<int>(Get32(s, at + 12));
      if (s[at + 16] != 8 || s[at + 17] != 2) return false;
    } else if (type == "IDAT") {
      // One compressed stream may be spread over several IDAT chunks, so they are joined before
      // unpacking.
      idat += s.substr(at + 8, len);
    }
    at += 12 + len;
  }
  // A file without a header chunk still has size 0 and fails here. The upper limit bounds the
  // buffer below to about 201 MB.
  if (width <= 0 || height <= 0 || width > 8192 || height > 8192) return false;
  size_t rowBytes = 1 + 3 * static_cast<size_t>(width);
  std::string raw(rowBytes * static_cast<size_t>(height), '\0');
  uLongf size = static_cast<uLongf>(raw.size());
  // A stream that unpacks to less than the full rows is refused as well, so the loop below stays
  // within the data.
  if (uncompress(reinterpret_cast<Bytef*>(raw.data()), &size, reinterpret_cast<const Bytef*>(idat.data()),
                 static_cast<uLong>(idat.size())) != Z_OK ||
      size != raw.size())
    return false;
  pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  for (int y = 0; y < height; ++y) {
    const char* row = raw.data() + static_cast<size_t>(y) * rowBytes;
    if (row[0] != 0) return false;
    for (int x = 0; x < width; ++x) {
      const auto* p = reinterpret_cast<const uint8_t*>(row + 1 + 3 * x);
      pixels[static_cast<size_t>(y) * width + x] = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
  }
  return true;
}
