#include "shell/scheduler.h"

#include "platform/fake/fake_platform.h"
#include "platform/platform.h"
#include "platform/scripted_clock.h"
#include "shell/clock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_log;

class SchedulerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::fake::Use();
    platform::fake::Reset();
    platform::fake::SetAutoStep(0);
    ClockInit();
    ResetTaskLoopForTests();
    g_log.clear();
  }
  void TearDown() override { ResetTaskLoopForTests(); }

  // Binds callbacks that log "<name>:start", "<name>:tick", "<name>:end".
  static void Logged(Task& t, const std::string& name) {
    t.startCallback.BindCallable([name](Task*) { g_log.push_back(name + ":start"); });
    t.tickCallback.BindCallable([name](Task*) { g_log.push_back(name + ":tick"); });
    t.endCallback.BindCallable([name](Task*) { g_log.push_back(name + ":end"); });
  }
  static void PassAt(double t) {
    platform::fake::SetTime(t);
    RunDueTasks();
  }
};

TEST_F(SchedulerTest, ZeroDurationStartsAndEndsInOnePassWithoutTick) {
  Task t;
  Logged(t, "a");
  t.duration = 0;
  t.Start();
  PassAt(0.01);
  EXPECT_EQ(g_log, (std::vector<std::string>{"a:start", "a:end"}));
  EXPECT_FALSE(t.active);
}

TEST_F(SchedulerTest, StartCallbackThatStopsPreventsTheTick) {
  Task t;
  Logged(t, "a");
  t.startCallback.BindCallable([](Task* self) {
    g_log.push_back("a:start");
    self->Stop();
  });
  t.Start();
  PassAt(0.01);
  EXPECT_EQ(g_log, (std::vector<std::string>{"a:start"}));

  // With its end time already passed, the end callback still runs.
  g_log.clear();
  t.duration = 0;
  t.Start();
  PassAt(0.02);
  EXPECT_EQ(g_log, (std::vector<std::string>{"a:start", "a:end"}));
}

TEST_F(SchedulerTest, RunsOnlyWhenTimeIsStrictlyPastTheDueTime) {
  Task t;
  Logged(t, "a");
  t.period = 0.1;
  t.Start();
  PassAt(0.0);  // due at 0, time 0: not yet
  EXPECT_TRUE(g_log.empty());
  PassAt(0.001);
  EXPECT_EQ(g_log, (std::vector<std::string>{"a:start", "a:tick"}));
  EXPECT_DOUBLE_EQ(t.dueTime, 0.101);
}

TEST_F(SchedulerTest, SlowTicksDoNotCatchUp) {
  Task t;
  Logged(t, "a");
  t.period = 0.1;
  t.Start();
  PassAt(0.001);
  PassAt(1.0);  // nine periods late: one tick, then one period from now
  EXPECT_EQ(g_log, (std::vector<std::string>{"a:start", "a:tick", "a:tick"}));
  EXPECT_DOUBLE_EQ(t.dueTime, 1.1);
  EXPECT_DOUBLE_EQ(t.lastRunTime, 1.0);
}

TEST_F(SchedulerTest, EqualDueTimesRunByPriorityThenInsertion) {
  Task low1, high, low2, mid;
  Logged(low1, "low1");
  Logged(high, "high");
  Logged(low2, "low2");
  Logged(mid, "mid");
  low1.priority = 0;
  high.priority = 1000;
  low2.priority = 0;
  mid.priority = 5;
  for (Task* t : {&low1, &high, &low2, &mid}) {
    t->startCallback.Clear();
    t->period = 1.0;
    t->Start();
  }
  PassAt(0.5);
  EXPECT_EQ(g_log, (std::vector<std::string>{"high:tick", "mid:tick", "low1:tick", "low2:tick"}));
}

TEST_F(SchedulerTest, TaskStartedInsideACallbackRunsInTheNextPass) {
  Task second, first;
  Logged(second, "second");
  second.startCallback.Clear();
  first.startCallback.Clear();
  first.tickCallback.BindCallable([&second](Task* self) {
    g_log.push_back("first:tick");
    second.Start();
    self->Stop();
  });
  first.Start();
  PassAt(0.01);
  EXPECT_EQ(g_log, (std::vector<std::string>{"first:tick"}));
  EXPECT_DOUBLE_EQ(second.dueTime, 0.01);
  PassAt(0.02);
  EXPECT_EQ(g_log, (std::vector<std::string>{"first:tick", "second:tick"}));
}

TEST_F(SchedulerTest, EndTimeEndsTheTaskWithItsEndCallback) {
  Task t;
  Logged(t, "a");
  t.period = 0.1;
  t.duration = 0.25;
  t.Start();
  for (double time : {0.01, 0.2, 0.3, 0.4}) PassAt(time);
  EXPECT_EQ(g_log, (std::vector<std::string>{"a:start", "a:tick", "a:tick", "a:end"}));
  EXPECT_FALSE(t.active);
}

TEST_F(SchedulerTest, RestartWithEarlierDueTimeKeepsItsPlace) {
  Task a, b;
  a.period = b.period = 1.0;
  a.StartIn(0.5);
  b.StartIn(0.2);
  ASSERT_EQ(TaskListInstance().first(), &b);
  // Re-insertion only moves towards the end: `a` restarted earlier stays behind `b`.
  a.StartIn(0.1);
  EXPECT_EQ(TaskListInstance().first(), &b);
  EXPECT_EQ(TaskListInstance().count, 2);
}

TEST_F(SchedulerTest, LoopReturnsWhenTheLastTaskStopsAndIgnoresReentry) {
  platform::fake::SetAutoStep(0.001);
  Task t;
  int ticks = 0;
  t.tickCallback.BindCallable([&ticks](Task* self) {
    RunTaskLoop();  // already running: returns at once
    if (++ticks == 5) self->Stop();
  });
  t.period = 0.002;
  t.Start();
  RunTaskLoop();
  EXPECT_EQ(ticks, 5);
  EXPECT_TRUE(TaskListInstance().empty());
}

TEST_F(SchedulerTest, DestroyingAnActiveTaskLeavesTheList) {
  {
    Task t;
    t.Start();
    EXPECT_EQ(TaskListInstance().count, 1);
  }
  EXPECT_TRUE(TaskListInstance().empty());
}

// On a clock that moves only as it is read (a scripted run's), the loop
// moves the clock on to the next time a task waits for, rather than making
// a pass for each microsecond a read moves it: a task run on every pass
// (the message pump) runs once a pass, and the tasks that wait for a time
// still run at it.
TEST_F(SchedulerTest, OnAClockMovedByReadsTheLoopMovesToTheNextTimeATaskWaitsFor) {
  platform::ScriptedClock clock;
  platform::Clock* const saved = platform::Get().clock;
  platform::Get().clock = &clock;
  ClockInit();
  Task pump, timed, once;
  int passes = 0, ticks = 0;
  double onceRanAt = -1.0;
  pump.tickCallback.BindCallable([&passes](Task*) { ++passes; });
  timed.period = 0.01;
  timed.tickCallback.BindCallable([&](Task* self) {
    if (++ticks < 100) return;
    self->Stop();
    pump.Stop();
  });
  once.tickCallback.BindCallable([&onceRanAt](Task* self) {
    onceRanAt = SchedulerTime;
    self->Stop();
  });
  pump.Start();
  timed.Start();
  once.StartIn(0.055);
  RunTaskLoop();
  platform::Get().clock = saved;
  ClockInit();
  EXPECT_EQ(ticks, 100);
  // A second of the clock: a pass for each read's step would be about a
  // million.
  EXPECT_LT(passes, 1000);
  EXPECT_GE(onceRanAt, 0.055);
  EXPECT_LT(onceRanAt, 0.056);
}

}  // namespace
