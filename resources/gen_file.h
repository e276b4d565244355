// GEN definition files: upper-cased text with numbered sections
// ("LEVEL_3 :") and key lines ("L_FILENAME : value"). One reader serves
// every loader of tuning data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The value text of the last key found; texts handed out by GetString and
// GetStringOrNull point here and change with the next lookup.
inline constexpr size_t kGenValueSize = 256;
extern char GenValueBuffer[kGenValueSize];
// 1 when the last key lookup or section selection succeeded, else 0.
extern int GenKeyFound;

class GenFile {
 public:
  GenFile() = default;
  GenFile(const GenFile&) = delete;
  GenFile& operator=(const GenFile&) = delete;
  ~GenFile() { Close(); }

  // Loads a file from the archive "Gens" (which stays current) or the
  // disk; "GEN" is added to a path without extension, in `path` itself.
  // 1 when loaded, 0 when absent or empty.
  int Open(std::string& path);
  int Open(const char* path);
  // Loads the text from bytes already in memory (tools, fuzzing); `name`
  // is the file errors name.
  int LoadText(const uint8_t* bytes, size_t size, std::string_view name = {});
  void Close();

  // With no name the whole file; else from the header "<NAME>_<n> :" to the
  // next number's header, or "END_<n>", or the end. 0 when absent (the
  // previous section stays).
  int SelectSection(const char* name, int number);
  int FindKey(const char* key);
  const char* GetString(const char* key, const char* defaultText);
  const char* GetStringOrNull(const char* key);
  int GetInt(const char* key, int defaultValue);
  // A decimal number only; a value that spells an infinity or NaN, or lies
  // beyond float range, is a fatal error naming the file, section and key.
  float GetFloat(const char* key, float defaultValue);

  size_t Size() const { return text_.size(); }  // the file's length + 1
  // The file and the selected section ("WEAPON_1", empty for the whole
  // file) as messages name them.
  const std::string& FileName() const { return name_; }
  const std::string& SectionName() const { return section_; }

 private:
  size_t Search(const std::string& pattern, size_t from) const;

  std::vector<char> text_;  // upper-cased, NUL-terminated
  size_t length_ = 0;       // up to the first NUL: what searches see
  size_t sectionStart_ = 0;
  size_t sectionEnd_ = 0;
  std::string name_;     // the file, for errors
  std::string section_;  // the selected section ("WEAPON_1"), empty for the whole file
};
