// Whole-file reads from the current archive or the disk; see data_file.h.
#include "resources/data_file.h"

#include "platform/path_resolver.h"
#include "resources/archive_manager.h"

#include <cstring>

namespace {

// Where the file name starts: after the last separator or drive colon.
size_t NameStart(const std::string& path) {
  size_t cut = path.find_last_of("/\\:");
  return cut == std::string::npos ? 0 : cut + 1;
}

}  // namespace

DataFileHandle OpenDataFileRaw(std::string_view path, std::string* why) {
  std::string reason;
  std::optional<std::string> host = platform::ResolveGamePath(path, &reason);
  if (!host) {
    if (why) *why = "refused path (" + reason + ")";
    return nullptr;
  }
  return platform::OpenInputFile(*host, why);
}

uint32_t GetDataFileSize(std::string_view path) {
  if (ArchiveTree* tree = TheArchiveManager().CurrentTree()) {
    if (uint32_t size = tree->GetEntrySize(path)) return size;
  }
  DataFileHandle f = OpenDataFileRaw(path);
  if (!f || fseeko(f.get(), 0, SEEK_END) != 0) return 0;
  off_t end = ftello(f.get());
  return end > 0 && end <= off_t(0xFFFFFFFF) ? uint32_t(end) : 0;
}

std::optional<std::vector<uint8_t>> ReadDataFile(std::string_view path) {
  const uint32_t size = GetDataFileSize(path);
  if (size == 0) return std::nullopt;
  if (ArchiveTree* tree = TheArchiveManager().CurrentTree()) {
    if (std::vector<uint8_t>* data = tree->GetEntryData(path)) {
      // An empty entry gave its size to the disk file of the same path
      // (GetDataFileSize), so the bytes come from there too.
      if (!data->empty()) {
        std::vector<uint8_t> bytes(data->size() + 1, 0);
        std::memcpy(bytes.data(), data->data(), data->size());
        data->clear();
        data->shrink_to_fit();
        return bytes;
      }
    }
  }
  DataFileHandle f = OpenDataFileRaw(path);
  if (!f) return std::nullopt;
  std::vector<uint8_t> bytes(size_t(size) + 1, 0);
  size_t got = std::fread(bytes.data(), 1, size, f.get());
  if (got == 0) return std::nullopt;
  bytes.resize(got + 1);  // a file that shrank meanwhile keeps what was read
  bytes[got] = 0;
  return bytes;
}

void EnsureExtension(std::string& path, std::string_view extension) {
  if (path.find('.', NameStart(path)) != std::string::npos) return;
  path += '.';
  path.append(extension);
}

void ReplaceExtension(std::string& path, std::string_view extension) {
  const size_t dot = path.rfind('.');
  if (dot != std::string::npos && dot >= NameStart(path)) path.resize(dot);
  if (!extension.empty() && extension[0] != '.') path += '.';
  path.append(extension);
}
