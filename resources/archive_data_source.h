// Where an archive's entries read their bytes on demand: the open .gtz on
// the disk, or bytes in memory (tests, fuzzing, tools).
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class ArchiveDataSource {
 public:
  virtual ~ArchiveDataSource() = default;
  virtual uint64_t Size() const = 0;
  // Reads exactly `size` bytes at `offset`; false when they are not all there.
  virtual bool ReadAt(uint64_t offset, uint8_t* out, size_t size) = 0;
  virtual const std::string& Name() const = 0;
};

class MemoryDataSource final : public ArchiveDataSource {
 public:
  MemoryDataSource(std::vector<uint8_t> bytes, std::string name)
      : bytes_(std::move(bytes)), name_(std::move(name)) {}
  uint64_t Size() const override { return bytes_.size(); }
  bool ReadAt(uint64_t offset, uint8_t* out, size_t size) override;
  const std::string& Name() const override { return name_; }

 private:
  std::vector<uint8_t> bytes_;
  std::string name_;
};

class FileDataSource final : public ArchiveDataSource {
 public:
  // Takes ownership of `file`; `name` is the path the game asked for.
  FileDataSource(std::FILE* file, std::string name);
  ~FileDataSource() override;
  uint64_t Size() const override { return size_; }
  bool ReadAt(uint64_t offset, uint8_t* out, size_t size) override;
  const std::string& Name() const override { return name_; }

 private:
  std::FILE* file_;
  uint64_t size_ = 0;
  std::string name_;
};
