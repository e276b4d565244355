/*
 * Drives FrameworkMain on the fake platform and checks how a run ends: the exit code, the order of
 * callbacks, the message boxes and the logged lines. The fake exit handler throws instead of
 * ending the process, so Run() can catch the code and the test can go on. Callbacks and the log
 * hook are globals, so each fixture sets them before a test and puts them back after it. A second
 * fixture uses the same captured lines to check how the debug stream cuts text into pieces.
 */
#include "shell/fatal_error.h"

#include "platform/fake/fake_platform.h"
#include "shell/clock.h"
#include "shell/debug_stream.h"
#include "shell/framework.h"
#include "shell/scheduler.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Carries the exit code out of FrameworkMain up to Run(). It does not derive from std::exception,
// so a handler for std::exception on the way does not take it for a game error.
struct ProcessEnded {
  int code;
};

std::vector<std::string> g_events;
std::vector<std::string> g_hookLines;

void HookCapture(const char* line) { g_hookLines.emplace_back(line); }

class FrameworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::fake::Use();
    platform::fake::Reset();
    // A task runs only when the time is strictly past its due time, so the clock has to advance by
    // itself for the task loop to get anywhere.
    platform::fake::SetAutoStep(0.001);
    platform::fake::SetExitHandler([](int code) { throw ProcessEnded{code}; });
    ClockInit();
    ResetFrameworkForTests();
    g_events.clear();
    g_hookLines.clear();
    LogHook = &HookCapture;
    ExitCallback.BindCallable([](Framework*) { g_events.push_back("exit"); });
    ErrorCallback.Bind(&ShowFatalError);
  }
  void TearDown() override {
    LogHook = &ForwardToDebugOutput;
    // The callbacks are globals that outlive the fixture, and some tests bind lambdas that refer
    // to their own local variables, so none may stay bound.
    MainCallback.Clear();
    ExitCallback.Clear();
    ErrorCallback.Clear();
    ResetFrameworkForTests();
  }

  // Gives the code passed to the exit handler, or -1 when FrameworkMain returns without ending the
  // process; no test expects -1.
  static int Run() {
    char arg0[] = "KVX";
    char* argv[] = {arg0};
    try {
      FrameworkMain(1, argv);
    } catch (const ProcessEnded& e) {
      return e.code;
    }
    return -1;
  }
};

TEST_F(FrameworkTest, NormalRunEndsWithZeroAfterTheExitCallback) {
  MainCallback.BindCallable([](Framework*) { g_events.push_back("main"); });
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(g_events, (std::vector<std::string>{"main", "exit"}));
  EXPECT_TRUE(platform::fake::MessageBoxes().empty());
  EXPECT_EQ(ArgumentCount, 1);
}

TEST_F(FrameworkTest, ErrorInMainCallbackReachesTheErrorBox) {
  // The text is shown literally: it is not a format.
  MainCallback.BindCallable([](Framework*) { RaiseGameError(0, "bad %d data"); });
  EXPECT_EQ(Run(), kFatalExitCode);
  ASSERT_EQ(platform::fake::MessageBoxes().size(), 1u);
  const auto& box = platform::fake::MessageBoxes()[0];
  EXPECT_EQ(box.text, "bad %d data");
  EXPECT_EQ(box.caption, "Error");
  EXPECT_FALSE(box.hasOwner);  // no game window yet
  EXPECT_TRUE(platform::fake::CursorShown());
  EXPECT_EQ(g_events, (std::vector<std::string>{"exit"}));
  EXPECT_EQ(g_hookLines, (std::vector<std::string>{"bad %d data\n"}));
}

TEST_F(FrameworkTest, ErrorInsideATaskReachesTheErrorBox) {
  // Being static, the task can be used in the lambda without a capture and still exists after the
  // exception has left the task loop.
  static Task task;
  MainCallback.BindCallable([](Framework*) {
    task.tickCallback.BindCallable([](Task*) { throw std::runtime_error("tick failed"); });
    task.Start();
  });
  EXPECT_EQ(Run(), kFatalExitCode);
  ASSERT_EQ(platform::fake::MessageBoxes().size(), 1u);
  EXPECT_EQ(platform::fake::MessageBoxes()[0].text, "tick failed");
  EXPECT_EQ(g_events, (std::vector<std::string>{"exit"}));
  // The tick throws before anything stops the task, so the test stops it here rather than leave it
  // started for later tests.
  task.Stop();
}

// With id 0 the given text is shown, as in the test above; a nonzero id is looked up instead, and
// the text passed along with it is not used.
TEST_F(FrameworkTest, TextIdsWithoutLoadedTextsReadMissingText) {
  MainCallback.BindCallable([](Framework*) { RaiseGameError(1800001, "ignored"); });
  EXPECT_EQ(Run(), kFatalExitCode);
  ASSERT_EQ(platform::fake::MessageBoxes().size(), 1u);
  EXPECT_EQ(platform::fake::MessageBoxes()[0].text, "Missing text");
}

// Whether the program ends after its task loop or from inside a task (a
// closed window, the menus' quit), a failing exit callback runs once and
// reaches the error box, and the program ends as failed.
TEST_F(FrameworkTest, ExitCallbackRunsOnceEvenWhenItFails) {
  static Task quitter;
  for (bool fromATask : {false, true}) {
    SCOPED_TRACE(fromATask ? "FrameworkExit(0) in a task" : "after the task loop");
    ResetFrameworkForTests();
    // The boxes are not cleared between the two rounds, so each round counts from here: the first
    // goes from 0 to 1, the second from 1 to 2.
    const size_t boxes = platform::fake::MessageBoxes().size();
    int exits = 0;
    ExitCallback.BindCallable([&exits](Framework*) {
      ++exits;
      throw std::runtime_error("shutdown failed");
    });
    MainCallback.BindCallable([fromATask](Framework*) {
      if (!fromATask) return;
      quitter.tickCallback.BindCallable([](Task*) { FrameworkExit(0); });
      quitter.Start();
    });
    // The second round asks for exit code 0, yet the failure in the exit callback must override
    // it.
    EXPECT_EQ(Run(), kFatalExitCode);
    quitter.Stop();
    EXPECT_EQ(exits, 1);
    ASSERT_EQ(platform::fake::MessageBoxes().size(), boxes + 1);
    EXPECT_EQ(platform::fake::MessageBoxes().back().text, "shutdown failed");
    EXPECT_EQ(platform::fake::MessageBoxes().back().caption, "Error");
  }
}

class DebugStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_hookLines.clear();
    LogHook = &HookCapture;
  }
  void TearDown() override { LogHook = &ForwardToDebugOutput; }
};

TEST_F(DebugStreamTest, HandsEachFinishedLineToTheHook) {
  DebugStream << "abc" << '\n';
  EXPECT_EQ(g_hookLines, (std::vector<std::string>{"abc\n"}));
}

// With the line feed, the first line takes 1023 characters and the second 1024, and both must
// arrive in one piece. The third takes 3001, which needs at least three pieces of up to 1024;
// joined in order, they must give back the whole text.
TEST_F(DebugStreamTest, LongRunsAreCutWithoutLosingCharacters) {
  DebugOutputStream stream;
  std::string line1022(1022, 'x');
  stream << line1022 << '\n';
  ASSERT_EQ(g_hookLines.size(), 1u);
  EXPECT_EQ(g_hookLines[0], line1022 + "\n");

  // A line feed in the last byte of the buffer still gets its terminator.
  g_hookLines.clear();
  std::string line1023(1023, 'y');
  stream << line1023 << '\n';
  ASSERT_EQ(g_hookLines.size(), 1u);
  EXPECT_EQ(g_hookLines[0], line1023 + "\n");

  g_hookLines.clear();
  std::string longRun(3000, 'z');
  stream << longRun << '\n';
  std::string joined;
  for (const auto& piece : g_hookLines) {
    EXPECT_LE(piece.size(), 1024u);
    joined += piece;
  }
  EXPECT_EQ(joined, longRun + "\n");
}

// The destructor hands over the pending text as it is, with no line feed added.
TEST_F(DebugStreamTest, UnfinishedLastLineIsWrittenAtDestruction) {
  {
    DebugOutputStream stream;
    stream << "last words";
    EXPECT_TRUE(g_hookLines.empty());
  }
  EXPECT_EQ(g_hookLines, (std::vector<std::string>{"last words"}));
}

}  // namespace
