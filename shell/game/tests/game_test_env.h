// Shared set-up of the game tests: the fake platform on a still clock, the
// frame state and tasks reset, and a temporary game directory with the
// archives start-up registers.
#pragma once

#include "frontend/tests/open_menu_panel.h"

#include <string>
#include <vector>

// Fake platform, clock still at `time`, frame state and task list cleared.
void ResetGameForTest(double time = 100.0);
// Stops every task and clears the callbacks bound by the game (tear-down).
void StopGameTasks();

// The loading progress values seen, when RecordLoadingProgress is the
// loading screen's observer.
extern std::vector<int> LoadingProgressLog;
void RecordLoadingProgress(int value);

// The archives start-up registers, in its order: {name, archive, index}.
struct StartupArchive {
  const char* name;
  const char* archive;
  const char* index;  // "" for none
};
const std::vector<StartupArchive>& StartupArchives();

// A temporary directory that is the current directory while it lives.
class GameDirectory {
 public:
  GameDirectory();
  ~GameDirectory();
  const std::string& path() const { return path_; }
  // Writes every start-up archive except the one named `skip`.
  void WriteArchives(const std::string& skip = "");
  void WriteFile(const std::string& relative, const std::string& bytes);

 private:
  std::string path_;
  std::string previous_;
};
