// Opening an archive's files and reading its index.
#include "resources/packed_archive.h"

#include "platform/input_file.h"
#include "resources/data_file.h"
#include "resources/mfc_archive.h"
#include "shell/fatal_error.h"

namespace {

// Opens one archive and builds its tree, naming the path and reason in the error when a file
// cannot be opened or read. Given a separate index file, the tree is read from that and gets the
// still-open data file as its source; otherwise the data file is read whole and the tree is built
// from those bytes with no source.
DataFileHandle OpenOrStop(const std::string& path) {
  std::string why;
  DataFileHandle f = OpenDataFileRaw(path, &why);
  if (!f) RaiseGameError(0, "Cannot open the archive file " + path + ": " + why);
  return f;
}

std::vector<uint8_t> ReadOrStop(std::FILE* f, const std::string& path) {
  std::vector<uint8_t> bytes;
  std::string why;
  if (!platform::ReadToEnd(f, bytes, &why)) RaiseGameError(0, "Cannot read the archive file " + path + ": " + why);
  return bytes;
}

}  // namespace

PackedArchive::PackedArchive(std::string name, const std::string& gtzPath, const std::string& strPath)
    : name_(std::move(name)) {
  DataFileHandle gtz = OpenOrStop(gtzPath);
  if (!strPath.empty()) {
    DataFileHandle str = OpenOrStop(strPath);
    std::vector<uint8_t> index = ReadOrStop(str.get(), strPath);
    str.reset();
    // release() gives up the handle's hold on the file, so leaving this block does not close it
    // under the data source.
    auto data = std::make_shared<FileDataSource>(gtz.release(), gtzPath);
    ArchiveReader ar(index, strPath);
    tree_.Serialize(ar, std::move(data));
  } else {
    std::vector<uint8_t> whole = ReadOrStop(gtz.get(), gtzPath);
    gtz.reset();
    ArchiveReader ar(whole, gtzPath);
    tree_.Serialize(ar, nullptr);
  }
}
