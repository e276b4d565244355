// The texture manager: textures shared by file name within texture
// directories (one per data folder, each bound to the archive its files come
// from), dynamic textures for drawing into, reference counts, and the
// release and reload of every device surface around a display change.
// Names compare exactly.
#pragma once

#include "image/image.h"
#include "image/texture/texture.h"

#include <cstdint>
#include <list>
#include <memory>
#include <span>
#include <string>

class ArchiveTree;

struct TextureEntry {
  std::string fileName;
  std::unique_ptr<Texture> texture;
  int32_t referenceCount = 0;
};

struct TextureDirectory {
  std::string path;  // joined to file names, e.g. "Datas/Menus/"
  ArchiveTree* archive = nullptr;
  std::list<TextureEntry> entries;  // newest first
};

inline constexpr const char* kDynamicTextureDirectory = "!DynamicTexture!";

class TextureManager {
 public:
  TextureManager() = default;
  TextureManager(const TextureManager&) = delete;
  TextureManager& operator=(const TextureManager&) = delete;

  void SetDirectory(const std::string& path);
  void UseCurrentArchive();
  TextureDirectory* GetDirectory(const std::string& path);
  Texture* GetTexture(const std::string& fileName);
  Texture* CreateDynamicTexture(uint32_t width, uint32_t height, const PixelFormat& format, uint32_t options);
  int AddRef(Texture* texture);
  int Release(Texture* texture);
  void ReleaseAllSurfaces();
  void RestoreAll(bool restoreOnly);

  void LoadTexture(const std::string& fileName, Texture& texture);
  // Reads a TGA picture held in memory into the texture's surface. A
  // picture that cannot be read gives the checkerboard (noted on the debug
  // stream with `name`).
  void LoadImageIntoTexture(std::span<const uint8_t> bytes, Texture& texture, bool colourKeyed, uint32_t options,
                            const std::string& name);
  static void BuildMipLevels(MipImage& image);

  const std::string& CurrentPath() const { return currentPath_; }
  TextureDirectory* CurrentDirectory() const { return current_; }
  const std::list<TextureDirectory>& Directories() const { return directories_; }
  // The entry holding `texture` in any directory, or null.
  TextureEntry* FindEntry(const Texture* texture);

  int mipmapSwitch = 1;

 private:
  std::string currentPath_;
  std::list<TextureDirectory> directories_;  // newest first
  TextureDirectory* current_ = nullptr;
};

// The 32 x 32 black and white checkerboard (2-pixel squares) in the opaque
// texture format; it stands in for missing pictures.
void MakeCheckerboardTexture(Texture& texture, uint32_t options);

extern TextureManager* GlobalTextureManager;
