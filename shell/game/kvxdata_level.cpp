// kvxdata level: the level commands. `check` loads a level and reports its
// tables (resources/level/kvxdata_level_check.cpp); `render` plays a new
// game at a level for a few frames and keeps the last picture:
//   level check GAMEDIR N
//   level render GAMEDIR N OUT.tga [--frames K] [--size WxH]
//                [--lighting high|low|none] [--calls LOG]
// `render` works on a copy of GAMEDIR (the game writes its settings there),
// runs the game frame task K times (default 1) at a fixed 1/30 s without
// input on the real OpenGL device (offscreen when there is no display),
// and writes the back buffer as a 32-bit TGA. With --calls it runs on the
// fake device instead and writes the device calls of the last frame, one
// a line, in place of the picture.
// Exit 0 on success, 1 when the game or a file fails, 3 on a usage error.
#include "resources/level/kvxdata_level_check.h"
#include "shell/game/level_render.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: kvxdata level check GAMEDIR N\n"
               "       kvxdata level render GAMEDIR N OUT.tga [--frames K] [--size WxH]\n"
               "                            [--lighting high|low|none] [--calls LOG]\n");
  return 3;
}

bool ParseInt(const char* text, long low, long high, long* out) {
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(text, &end, 10);
  if (errno || end == text || *end || v < low || v > high) return false;
  *out = v;
  return true;
}

int Render(int argc, char** argv) {
  if (argc < 5) return Usage();
  LevelRenderRequest request;
  request.gameDir = argv[2];
  long level = 0;
  if (!ParseInt(argv[3], 0, 255, &level)) return Usage();
  request.level = static_cast<int>(level);
  request.output = argv[4];
  for (int i = 5; i < argc; i += 2) {
    if (i + 1 >= argc) return Usage();
    const std::string option = argv[i];
    const char* value = argv[i + 1];
    long n = 0;
    if (option == "--frames") {
      if (!ParseInt(value, 1, 100000, &n)) return Usage();
      request.frames = static_cast<int>(n);
    } else if (option == "--size") {
      int w = 0, h = 0;
      char tail = 0;
      if (std::sscanf(value, "%dx%d%c", &w, &h, &tail) != 2 || w < 64 || h < 48 || w > 4096 || h > 4096)
        return Usage();
      request.width = w;
      request.height = h;
    } else if (option == "--lighting") {
      const std::string mode = value;
      if (mode == "high") {
        request.lighting = LevelRenderLighting::kHigh;
      } else if (mode == "low") {
        request.lighting = LevelRenderLighting::kLow;
      } else if (mode == "none") {
        request.lighting = LevelRenderLighting::kNone;
      } else {
        return Usage();
      }
    } else if (option == "--calls") {
      request.callLog = value;
    } else {
      return Usage();
    }
  }
  std::string error;
  if (!RenderLevelFrames(request, &error)) {
    std::fprintf(stderr, "kvxdata level: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int KvxdataCommand_level(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "check") == 0) return LevelCheckCommand(argc, argv);
  if (argc >= 2 && std::strcmp(argv[1], "render") == 0) return Render(argc, argv);
  return Usage();
}
