// The language text database (datas/textes/<language>.dit): numbered texts,
// each with the name of its voice line, in the MFC archive layout. The game
// reads it through the text manager; kvxdata writes it from a text source.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct TextDatabaseRecord {
  uint32_t id = 0;
  std::string text;   // Windows-1252
  std::string voice;  // Windows-1252; empty: no voice line
  // Stored as UTF-16 (both strings); the code units then hold them exactly.
  bool wide = false;
  std::u16string wideText, wideVoice;
};

struct TextDatabaseFile {
  uint16_t version = 1;
  std::vector<TextDatabaseRecord> records;
  // Strings of mixed forms in one record (a narrow text with a UTF-16
  // voice or the reverse); the text source cannot hold them.
  bool mixedForms = false;
  // Read files: the byte after the last record.
  size_t recordsEnd = 0;
};

// Reads a whole file. A file that ends inside a record or whose count
// cannot fit in its bytes raises ArchiveException naming the file; nothing
// of it is returned then.
TextDatabaseFile ReadTextDatabase(const uint8_t* data, size_t size, const std::string& fileName);
std::vector<uint8_t> WriteTextDatabase(const TextDatabaseFile& file);

// The Windows-1252 form of UTF-16 text ('?' for what the code page lacks).
std::string WideToWindows1252(const std::u16string& units);

// The smallest bytes a record takes: id and two empty strings.
inline constexpr size_t kTextRecordMinimumBytes = 6;
