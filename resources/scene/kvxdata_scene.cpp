// kvxdata scene: .db scene files through the game's own reader and writer.
//   scene info FILE.db           the records read, one a line
//   scene dump FILE.db [OUT.json] a JSON description of everything read
//   scene create DESC.json OUT.db  a scene file from a description
//   scene prelight IN.db OUT.db    IN with its baked lighting (prelit colours,
//                                  lightmaps written beside OUT as TGA files)
#include "platform/atomic_file.h"
#include "platform/input_file.h"
#include "image/image.h"
#include "image/pixel_format.h"
#include "image/tga.h"
#include "resources/scene/tools/scene_json.h"
#include "resources/scene/tools/scene_prelight.h"
#include "resources/scene/scene_reader.h"
#include "resources/scene/scene_writer.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Runs one scene command chosen by its verb and argument count, and returns 0 for success, 1 for a
// failure and 2 for wrong usage. Reading and conversion problems travel as exceptions to a single
// handler in KvxdataCommand_scene, while the write helpers print their own error and return false.
// Commands that produce a scene file build it in memory and load it again before anything is
// written.
int Usage() {
  std::fprintf(stderr,
               "usage: kvxdata scene info FILE.db\n"
               "       kvxdata scene dump FILE.db [OUT.json]\n"
               "       kvxdata scene create DESC.json OUT.db\n"
               "       kvxdata scene prelight IN.db OUT.db\n");
  return 2;
}

std::vector<uint8_t> ReadAll(const char* path) {
  std::vector<uint8_t> bytes;
  std::string reason;
  // Puts the path in front of the reason, since the handler prints only the exception's text.
  if (!platform::ReadInputFile(path, bytes, &reason)) throw std::runtime_error(std::string(path) + ": " + reason);
  return bytes;
}

SceneDb Load(const char* path) {
  SceneDb db;
  LoadSceneDb(ReadAll(path), db, path);
  return db;
}

void Info(const SceneDb& db) {
  std::printf("version %u, header 0x%08X\n", db.version, db.header);
  std::printf("strings %zu, meshes %zu, nodes %zu, materials %zu, animations %zu, extras %zu, lights %zu\n",
              db.stringTable.size(), db.meshes.size(), db.nodes.size(), db.materials.size(), db.animations.size(),
              db.extras.size(), db.lights.size());
  for (const auto& [key, m] : db.meshes) {
    std::printf("mesh \"%s\" rec %u: %u vertices, %u faces, %zu materials, %zu bones\n", key.c_str(), m.rec,
                m.vertexCount, m.faceCount, m.materialNames.size(), m.boneNames.size());
  }
  for (const auto& [key, n] : db.nodes) {
    std::printf("node \"%s\" rec %u: parent \"%s\", mesh \"%s\", kind \"%s\", flags %u\n", key.c_str(), n.rec,
                n.parentName.c_str(), n.meshName.c_str(), n.kindName.c_str(), n.flags);
  }
  for (const auto& [key, m] : db.materials) {
    std::printf("material \"%s\" rec %u: texture \"%s\", transparency %g, flags 0x%X\n", key.c_str(), m.rec,
                m.textureFile.c_str(), double(m.transparency), m.materialFlags);
  }
  for (const auto& [key, a] : db.animations) {
    std::printf("animation \"%s\" rec %u: %zu rotation, %zu position, %zu scale keys, %zu notes\n", key.c_str(),
                a.rec, a.rotationKeys.size(), a.positionKeys.size(), a.scaleKeys.size(), a.notes.size());
  }
  for (const auto& [key, l] : db.lights) {
    std::printf("light \"%s\": type 0x%X, colour 0x%08X\n", key.c_str(), l.lightType, l.colour1);
  }
  for (const auto& [key, e] : db.extras) std::printf("extra \"%s\"\n", key.c_str());
}

bool WriteOut(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::string error;
  // Failure is printed here and passed back as false, so callers only have to turn it into exit
  // code 1.
  if (!platform::WriteFileAtomically(path, bytes, &error)) {
    std::fprintf(stderr, "kvxdata scene: %s\n", error.c_str());
    return false;
  }
  return true;
}

// The lightmap pictures beside `out`, as 32-bit TGA files.
bool WriteLightmaps(const std::string& out, std::vector<LightmapPicture>& pictures) {
  // A bare file name has an empty parent path, so the pictures then go to the current directory.
  const std::filesystem::path dir = std::filesystem::path(out).parent_path();
  for (LightmapPicture& picture : pictures) {
    ImageBuffer image;
    image.Init(kLightmapSize, kLightmapSize, PixelFormatFromId(kFormatA8R8G8B8), 0, 0, 1);
    // Borrows the picture's own pixels instead of copying them; picture.argb stays their owner.
    image.pixels = reinterpret_cast<uint8_t*>(picture.argb.data());
    // Encoding goes to memory first, so a picture that fails to encode leaves no partial file.
    std::ostringstream tga;
    const bool encoded = WriteTga(tga, image);
    // Takes the borrowed pointer back before the image goes out of scope, because the memory
    // belongs to picture.argb.
    image.pixels = nullptr;
    const std::string text = tga.str();
    // The first failure ends the loop; pictures written before it stay on disk.
    if (!encoded || !WriteOut((dir / picture.textureFile).string(), std::vector<uint8_t>(text.begin(), text.end())))
      return false;
  }
  return true;
}

}  // namespace

int KvxdataCommand_scene(int argc, char** argv) {
  // argv[1] is the verb, and each verb needs at least one file after it, hence three arguments as
  // the minimum.
  if (argc < 3) return Usage();
  const std::string verb = argv[1];
  try {
    // Each verb is tested together with its argument count, so a known verb with the wrong number
    // of files falls through to the usage text.
    if (verb == "info" && argc == 3) {
      Info(Load(argv[2]));
      return 0;
    }
    if (verb == "dump" && (argc == 3 || argc == 4)) {
      std::string text = SceneDbToJson(Load(argv[2]));
      if (argc == 3) {
        // Only the JSON goes to standard output, written by length, so it can be piped to another
        // program.
        std::fwrite(text.data(), 1, text.size(), stdout);
        return 0;
      }
      return WriteOut(argv[3], std::vector<uint8_t>(text.begin(), text.end())) ? 0 : 1;
    }
    if (verb == "create" && argc == 4) {
      std::vector<uint8_t> text = ReadAll(argv[2]);
      SceneDb db;
      try {
        db = SceneDbFromJson(std::string(text.begin(), text.end()));
      } catch (const std::exception& e) {
        // Parser messages do not pass through ReadAll, so the description's path is added here
        // before the outer handler prints them.
        throw std::runtime_error(std::string(argv[2]) + ": " + e.what());
      }
      for (const auto& [key, mesh] : db.meshes) {
        // Checks each mesh before writing, so that a count that does not fit its list is reported
        // with the description's path and the mesh's key.
        std::string problem = CheckSceneMesh(mesh);
        if (!problem.empty()) throw std::runtime_error(std::string(argv[2]) + ": mesh \"" + key + "\": " + problem);
      }
      std::vector<uint8_t> bytes = WriteSceneDb(db);
      SceneDb check;
      LoadSceneDb(bytes, check, argv[3]);  // what we write must read back
      return WriteOut(argv[3], bytes) ? 0 : 1;
    }
    if (verb == "prelight" && argc == 4) {
      SceneDb db = Load(argv[2]);
      std::vector<LightmapPicture> pictures;
      try {
        // Works on db in place and returns the lightmaps separately, so the write below must come
        // after it to include the baked lighting.
        pictures = PrelightScene(db);
      } catch (const std::exception& e) {
        throw std::runtime_error(std::string(argv[2]) + ": " + e.what());
      }
      std::vector<uint8_t> bytes = WriteSceneDb(db);
      SceneDb check;
      // As in create, the bytes are loaded again first; an exception here leaves the output path
      // untouched.
      LoadSceneDb(bytes, check, argv[3]);
      // The scene goes first, and the lightmaps are tried only if it was written. If a lightmap
      // then fails, the result is 1 although the new scene file is already in place.
      return WriteOut(argv[3], bytes) && WriteLightmaps(argv[3], pictures) ? 0 : 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kvxdata scene: %s\n", e.what());
    return 1;
  }
  // Reached by an unknown verb or a wrong argument count, as every command that ran has returned
  // above.
  return Usage();
}
