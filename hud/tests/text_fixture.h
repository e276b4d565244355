// Texts for tests: a small text database made by the writer and loaded
// into a text manager, as the game loads its .dit file.
#pragma once

#include "hud/text_database.h"
#include "hud/text_manager.h"

#include <vector>

inline void LoadTestTexts(TextManager& manager, const std::vector<TextRecord>& records) {
  TextDatabaseFile file;
  for (const TextRecord& r : records) {
    TextDatabaseRecord d;
    d.id = r.id;
    d.text = r.text;
    d.voice = r.voice;
    file.records.push_back(d);
  }
  const std::vector<uint8_t> bytes = WriteTextDatabase(file);
  manager.SerializeTexts(bytes.data(), bytes.size(), "datas/textes/Test.dit");
}

// The texts the game's own flow shows (pause, reminder, camera...).
inline void LoadGameFlowTexts(TextManager& manager) {
  LoadTestTexts(manager, {{1700001, "Pause", ""}, {1700002, "Press F1 for help", ""},
                          {1700015, "Camera", ""}, {1800004, "A speech", ""}});
}
