// Byte sources for archive entries; see archive_data_source.h.
#include "resources/archive_data_source.h"

#include <sys/stat.h>

#include <cstring>

// Bounds-checked reads from memory or a file: the size is compared with what remains after the
// offset, since offset + size could wrap around. With 10 bytes, a read of 3 at offset 8 fails
// because only 2 remain.
bool MemoryDataSource::ReadAt(uint64_t offset, uint8_t* out, size_t size) {
  if (offset > bytes_.size() || size > bytes_.size() - offset) return false;
  if (size) std::memcpy(out, bytes_.data() + offset, size);
  return true;
}

FileDataSource::FileDataSource(std::FILE* file, std::string name) : file_(file), name_(std::move(name)) {
  struct stat st {};
  // The size is taken once, here; if fstat fails it stays 0 and any non-empty read is refused.
  if (file_ && fstat(fileno(file_), &st) == 0) size_ = uint64_t(st.st_size);
}

FileDataSource::~FileDataSource() {
  if (file_) std::fclose(file_);
}

bool FileDataSource::ReadAt(uint64_t offset, uint8_t* out, size_t size) {
  if (!file_ || offset > size_ || size > size_ - offset) return false;
  if (size == 0) return true;
  if (fseeko(file_, off_t(offset), SEEK_SET) != 0) return false;
  return std::fread(out, 1, size, file_) == size;
}
