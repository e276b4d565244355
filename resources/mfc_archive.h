// The byte layout that MFC's CArchive gives the game's binary data files
// (.gtz/.str, .lst, .dio, .cfg, .dit): little-endian numbers, counts,
// length-prefixed strings, string lists, word and byte arrays. Our own
// reader and writer, no MFC.
#pragma once

#include <cstdint>
#include <list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Raised when a data file ends in the middle of a value (or is otherwise
// damaged past reading); names the file. Derives from the standard runtime
// error, so the framework shows it in the "Error" box and shuts down.
class ArchiveException : public std::runtime_error {
 public:
  enum Cause { kEndOfFile, kBadFormat };
  ArchiveException(Cause cause, const std::string& file, const std::string& detail);
  Cause cause() const { return cause_; }
  const std::string& file() const { return file_; }

 private:
  Cause cause_;
  std::string file_;
};

// Reads values from bytes held by the caller (a whole file or an entry).
class ArchiveReader {
 public:
  ArchiveReader(const uint8_t* data, size_t size, std::string fileName);
  ArchiveReader(const std::vector<uint8_t>& bytes, std::string fileName)
      : ArchiveReader(bytes.data(), bytes.size(), std::move(fileName)) {}

  uint8_t ReadByte();
  uint16_t ReadWord();
  uint32_t ReadDword();
  int32_t ReadInt();
  float ReadFloat();
  uint32_t ReadTime() { return ReadDword(); }  // seconds since 1970, UTC
  uint32_t ReadCount();
  // Narrow strings as they stand; the wide form converted to Windows-1252.
  std::string ReadString();
  std::list<std::string> ReadStringList();
  // Contents that end early leave the missing elements zero.
  std::vector<uint32_t> ReadWordArray();
  std::vector<uint8_t> ReadByteArray();

  // Copies `size` raw bytes; they must all be there.
  void ReadBytes(uint8_t* out, size_t size, const char* what);
  // Up to `size` raw bytes; returns how many there were.
  size_t ReadAvailable(uint8_t* out, size_t size);

  size_t Position() const { return position_; }
  size_t Remaining() const { return size_ - position_; }
  const std::string& FileName() const { return fileName_; }
  [[noreturn]] void Fail(ArchiveException::Cause cause, const std::string& detail) const;

 private:
  void Need(size_t bytes, const char* what);
  uint32_t ReadStringLength(bool& wide);

  const uint8_t* data_;
  size_t size_;
  size_t position_ = 0;
  std::string fileName_;
};

// Writes values into a growing byte buffer. The position equals the number
// of bytes written so far (there is no separate buffer to flush).
class ArchiveWriter {
 public:
  void WriteByte(uint8_t v) { bytes_.push_back(v); }
  void WriteWord(uint16_t v);
  void WriteDword(uint32_t v);
  void WriteInt(int32_t v) { WriteDword(uint32_t(v)); }
  void WriteFloat(float v);
  void WriteTime(uint32_t v) { WriteDword(v); }
  void WriteCount(uint32_t n);
  void WriteString(std::string_view s);
  // The wide form, which the game never writes; for fixtures.
  void WriteWideString(std::u16string_view s);
  void WriteStringList(const std::list<std::string>& list);
  void WriteWordArray(const std::vector<uint32_t>& words);
  void WriteByteArray(const std::vector<uint8_t>& bytes);
  void WriteBytes(const uint8_t* data, size_t size) { bytes_.insert(bytes_.end(), data, data + size); }
  void PatchDword(size_t position, uint32_t v);

  size_t Position() const { return bytes_.size(); }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }
  std::vector<uint8_t>& Bytes() { return bytes_; }

 private:
  void WriteLength(size_t length);
  std::vector<uint8_t> bytes_;
};
