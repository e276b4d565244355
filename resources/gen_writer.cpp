// The GEN writer; see gen_writer.h.
#include "resources/gen_writer.h"

#include <algorithm>

GenWriter& GenWriter::Key(const std::string& key, const std::string& value) {
  // There is always a last block, since `blocks_` starts with the headerless one and nothing
  // removes blocks.
  auto& keys = blocks_.back().keys;
  for (auto& k : keys) {
    if (k.first == key) {
      k.second = value;
      return *this;
    }
  }
  keys.emplace_back(key, value);
  return *this;
}

GenWriter& GenWriter::Section(const std::string& word, int number) {
  blocks_.push_back(Block{word + "_" + std::to_string(number) + " :", {}});
  return *this;
}

std::string GenWriter::Text() const {
  std::string text;
  for (const Block& block : blocks_) {
    if (!block.header.empty()) text += block.header + "\r\n";
    // Sorts a copy, so the stored blocks keep the order of the calls and writing can go on after
    // Text. Keys of equal length stay in that order.
    auto keys = block.keys;
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& a, const auto& b) { return a.first.size() < b.first.size(); });
    for (const auto& [key, value] : keys) text += key + " : " + value + "\r\n";
  }
  return text;
}
