// The cooperative task scheduler: every activity after start-up is a Task
// with start, tick and end callbacks, run from one list ordered by due time,
// then by priority (higher first), then by insertion.
#pragma once

#include "shell/functor.h"

#include <cfloat>
#include <cstdint>

struct TaskListNode;

class Task {
 public:
  Task();
  ~Task();
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;

  void StartIn(double delay);
  void Start() { StartIn(0.0); }
  // Leaves the list without running the end callback.
  void Stop();
  // Places the task in the list (used by StartIn and the scheduler).
  void Insert();

  double endTime = 0.0;
  double dueTime = 0.0;
  double lastRunTime = 0.0;
  double duration = DBL_MAX;
  double period = 0.0;
  TaskListNode* listPosition = nullptr;
  FunctorHolder<Task*> startCallback;
  FunctorHolder<Task*> tickCallback;
  FunctorHolder<Task*> endCallback;
  uint8_t active = 0;
  uint8_t started = 0;
  uint32_t groupMask = 0xFFFFFFFFu;
  int32_t priority = 0;
};

struct TaskListNode {
  TaskListNode* next;
  TaskListNode* previous;
  Task* task;
};

// The one list of active tasks. It does not own them. It is created on first
// use and never destroyed, so tasks that are static objects can stop at exit.
struct TaskList {
  TaskListNode head{&head, &head, nullptr};
  int count = 0;

  bool empty() const { return count == 0; }
  Task* first() const { return count ? head.next->task : nullptr; }
};
TaskList& TaskListInstance();

extern double SchedulerTime;
extern double SchedulerStartTime;
extern uint32_t EnabledTaskGroups;
extern uint8_t TaskLoopStarted;

// One scheduler pass.
void RunDueTasks();
// Repeats passes until no task is left; returns at once when already running.
void RunTaskLoop();

// Stops every task and clears the loop state (tests).
void ResetTaskLoopForTests();
