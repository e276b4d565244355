// The movie task's module state, shared by its two files (the tick and the
// after-movie actions).
#pragma once

#include <string>

struct MovieTaskState {
  std::string root;  // a folder the path is below (the game disc), or empty: the game directory
  std::string path;  // as the game writes it
  int afterAction = 0;
  int stopFlag = 0;  // 1 from a stop key until the task has finished
};

extern MovieTaskState MovieState;

// Schedules the movie at `path` below `root`.
void ScheduleMovie(const std::string& root, const std::string& path, int afterAction);
