// Build-time generator of the launcher's embedded resources: draws the
// bitmaps and icon, writes the panel texts, and emits them as arrays in one
// C++ source (bitmaps run-length coded: count-1, blue, green, red).
#include "resgen_canvas.h"

#include <cstdio>
#include <string>

namespace {

struct TextBlockSource {
  const char* header;
  int lines, start;
  std::vector<const char*> texts;
};

// The English help texts of the launcher's panel.
std::string PanelTexts() {
  const TextBlockSource blocks[] = {
      {"[LAUNCH]", 2, 3, {"Launch", "Quellmire"}},
      {"[KIT]", 2, 4, {"Quit Program", "(The End)"}},
      {"[RESOLU]", 1, 3, {"Choose Your Resolution"}},
      {"[ADAPTA]", 1, 2, {"Choose your Video Adaptator="}},
      {"[VVOIX]", 1, 4, {"Voices Volumes="}},
      {"[VCD]", 1, 4, {"Music Volumes="}},
      {"[VSFX]", 1, 4, {"SFX volumes="}},
      {"[VGENERAL]", 1, 4, {"General Volume="}},
      {"[SPEAKER]", 1, 3, {"Flip Speakers if enable"}},
      {"[SSHIGH]", 1, 3, {"Set Sound Quality to High"}},
      {"[SSMEDIUM]", 1, 3, {"Set Sound Quality to Medium"}},
      {"[SSLOW]", 1, 3, {"Set Sound Quality To Low"}},
  };
  std::string out;
  bool first = true;
  for (const TextBlockSource& b : blocks) {
    if (!first) out += "\r\n";
    first = false;
    out += std::string(b.header) + "\r\n";
    out += "nbligne " + std::to_string(b.lines) + "\r\n";
    out += "Start " + std::to_string(b.start) + "\r\n";
    for (const char* t : b.texts) out += std::string(t) + "\r\n";
  }
  out.resize(out.size() - 2);  // the very last line has no line end
  return out;
}

std::string RunLength(const Canvas& c) {
  std::string out;
  size_t i = 0, n = c.px.size();
  while (i < n) {
    size_t run = 1;
    while (i + run < n && run < 256 && c.px[i + run] == c.px[i]) ++run;
    uint32_t p = c.px[i];
    out += char(run - 1);
    out += char(p & 0xFF);
    out += char((p >> 8) & 0xFF);
    out += char((p >> 16) & 0xFF);
    i += run;
  }
  return out;
}

void WriteLiteral(FILE* f, const std::string& bytes) {
  static const char hex[] = "0123456789abcdef";
  for (size_t i = 0; i < bytes.size(); i += 64) {
    std::fputs("\n    \"", f);
    for (size_t j = i; j < bytes.size() && j < i + 64; ++j) {
      unsigned char b = static_cast<unsigned char>(bytes[j]);
      char esc[5] = {'\\', 'x', hex[b >> 4], hex[b & 15], 0};
      std::fputs(esc, f);
    }
    std::fputs("\"", f);
  }
  if (bytes.empty()) std::fputs("\"\"", f);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: launcher_resgen <output.cpp>\n");
    return 2;
  }
  FILE* f = std::fopen(argv[1], "wb");
  if (!f) {
    std::perror(argv[1]);
    return 1;
  }
  std::fputs("// Generated at build time by setup/resgen; do not edit.\n"
             "#include \"setup/launcher_resource_data.h\"\n\nnamespace {\n", f);
  struct Row {
    int id;
    const char* kind;
    int w, h;
    size_t size;
  };
  std::vector<Row> rows;
  for (const NamedBitmap& b : DrawLauncherBitmaps()) {
    std::string data = RunLength(b.canvas);
    std::fprintf(f, "const char kRes%d[] =", b.id);
    WriteLiteral(f, data);
    std::fputs(";\n", f);
    rows.push_back({b.id, "Bitmap", b.canvas.width, b.canvas.height, data.size()});
  }
  std::string texts = PanelTexts();
  std::fputs("const char kRes150[] =", f);
  WriteLiteral(f, texts);
  std::fputs(";\n", f);
  rows.push_back({150, "Text", 0, 0, texts.size()});
  std::fputs("}  // namespace\n\nconst LauncherResourceRecord kLauncherResourceRecords[] = {\n", f);
  for (const Row& r : rows)
    std::fprintf(f, "    {%d, LauncherResourceKind::%s, %d, %d, kRes%d, %zu},\n", r.id, r.kind, r.w, r.h, r.id,
                 r.size);
  std::fprintf(f, "};\nconst size_t kLauncherResourceRecordCount = %zu;\n", rows.size());
  if (std::fclose(f) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
