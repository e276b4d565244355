// Writing GEN definition files (test fixtures, demo data). The reader finds
// a key by searching "KEY : " from the start of its section, so a key that
// ends another key ("NAME" in "MESHNAME") must come first: the writer
// orders every block's keys by length, the shorter first.
#pragma once

#include <string>
#include <utility>
#include <vector>

class GenWriter {
 public:
  // A key of the block being written: the whole-file block until the first
  // Section, then that section's. A later value of the same key replaces
  // the earlier one.
  GenWriter& Key(const std::string& key, const std::string& value);
  GenWriter& Key(const std::string& key, int value) { return Key(key, std::to_string(value)); }
  // Starts the section "<WORD>_<number> :".
  GenWriter& Section(const std::string& word, int number);
  // The file's text, lines ended by CR LF.
  std::string Text() const;

 private:
  struct Block {
    std::string header;  // empty for the whole-file block
    std::vector<std::pair<std::string, std::string>> keys;
  };
  std::vector<Block> blocks_{Block{}};
};
