#include "shell/scheduler.h"

#include "shell/clock.h"

#include "platform/clock.h"
#include "platform/platform.h"

#include <algorithm>

double SchedulerTime = 0.0;
double SchedulerStartTime = 0.0;
uint32_t EnabledTaskGroups = 0xFFFFFFFFu;
uint8_t TaskLoopStarted = 0;

TaskList& TaskListInstance() {
  static TaskList* list = new TaskList();
  return *list;
}

namespace {
// Counts beyond a 64-bit clock's range (a due time that never comes).
constexpr double kLastCount = 1.8e19;

// The first task in the list due after the pass that just ran, if any.
const Task* FirstWaitingTask(const TaskList& list) {
  for (const TaskListNode* n = list.head.next; n != &list.head; n = n->next)
    if (n->task->dueTime > SchedulerTime) return n->task;
  return nullptr;
}

void Unlink(Task* task) {
  TaskList& list = TaskListInstance();
  TaskListNode* node = task->listPosition;
  node->previous->next = node->next;
  node->next->previous = node->previous;
  delete node;
  --list.count;
  task->listPosition = nullptr;
}
}  // namespace

Task::Task() = default;

Task::~Task() {
  Stop();
  endCallback.Clear();
  tickCallback.Clear();
  startCallback.Clear();
}

void Task::StartIn(double delay) {
  started = 0;
  dueTime = SchedulerTime + delay;
  endTime = duration == DBL_MAX ? DBL_MAX : dueTime + duration;
  Insert();
}

void Task::Stop() {
  if (active) {
    Unlink(this);
  }
  active = 0;
  started = 0;
}

void Task::Insert() {
  TaskList& list = TaskListInstance();
  TaskListNode* at;
  if (active) {
    TaskListNode* successor = listPosition->next;
    if (successor != &list.head && dueTime < successor->task->dueTime) return;
    Unlink(this);
    at = successor;
  } else {
    at = list.head.next;
  }
  while (at != &list.head) {
    const Task* t = at->task;
    if (dueTime < t->dueTime || (dueTime == t->dueTime && priority > t->priority)) break;
    at = at->next;
  }
  TaskListNode* node = new TaskListNode{at, at->previous, this};
  at->previous->next = node;
  at->previous = node;
  ++list.count;
  listPosition = node;
  active = 1;
}

void RunDueTasks() {
  TaskList& list = TaskListInstance();
  SchedulerTime = ClockNow() - SchedulerStartTime;
  while (!list.empty()) {
    Task* t = list.first();
    if (!(SchedulerTime > t->dueTime)) return;
    if ((t->groupMask & EnabledTaskGroups) == 0) {
      t->dueTime = std::min(SchedulerTime, t->endTime);
      t->Insert();
      continue;
    }
    if (!t->started) {
      t->started = 1;
      t->startCallback(t);
      t->lastRunTime = SchedulerTime;
    }
    if (SchedulerTime >= t->endTime) {
      t->Stop();
      t->endCallback(t);
      t->lastRunTime = SchedulerTime;
    } else if (t->active) {
      t->dueTime = SchedulerTime;
      t->tickCallback(t);
      if (t->active) {
        t->lastRunTime = t->dueTime;
        t->dueTime = std::min(SchedulerTime + t->period, t->endTime);
        t->Insert();
      }
    }
  }
}

void RunTaskLoop() {
  if (TaskLoopStarted) return;
  TaskLoopStarted = 1;
  SchedulerStartTime = ClockNow();
  TaskList& list = TaskListInstance();
  platform::Clock& clock = *platform::Get().clock;
  while (!list.empty()) {
    RunDueTasks();
    // A clock that moves only as it is read may move at once to the first
    // time a task waits for. Tasks run on every pass (the window's message
    // pump, a task whose group is switched off) wait for no time: passes
    // that only they fill are passed over, instead of a pass for each step
    // the clock makes when read.
    if (const Task* next = FirstWaitingTask(list)) {
      const double due = (SchedulerStartTime + next->dueTime) * ClockFrequency;
      if (due >= 0.0 && due < kLastCount) clock.Await(static_cast<uint64_t>(due) + 1);
    }
  }
}

void ResetTaskLoopForTests() {
  TaskList& list = TaskListInstance();
  while (!list.empty()) list.first()->Stop();
  SchedulerTime = 0.0;
  SchedulerStartTime = 0.0;
  TaskLoopStarted = 0;
}
