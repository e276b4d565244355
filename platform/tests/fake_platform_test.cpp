// The fake platform: its clock, dialogs, instance lock and process services.
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/fake/fake_platform.h"
#include "platform/instance_lock.h"
#include "platform/posix/posix_services.h"
#include "platform/process.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace {

TEST(FakePlatform, ClockIsInjected) {
  auto& b = platform::fake::Use();
  platform::fake::Reset();
  platform::fake::SetAutoStep(0);
  platform::fake::SetTime(2.5);
  EXPECT_EQ(b.clock->Counter(), 2500000000ull);
  platform::fake::AdvanceTime(0.5);
  EXPECT_EQ(b.clock->Counter(), 3000000000ull);
  platform::fake::SetAutoStep(0.001);
  uint64_t a = b.clock->Counter();
  EXPECT_EQ(b.clock->Counter() - a, 1000000ull);
}

TEST(FakePlatform, MessageBoxesAreCaptured) {
  auto& b = platform::fake::Use();
  platform::fake::Reset();
  b.dialogs->ShowMessageBox("text", "Error", false);
  ASSERT_EQ(platform::fake::MessageBoxes().size(), 1u);
  EXPECT_EQ(platform::fake::MessageBoxes()[0].caption, "Error");
  EXPECT_FALSE(platform::fake::MessageBoxes()[0].hasOwner);
}

TEST(InstanceLock, RefusesASecondHolderUntilReleased) {
  auto dir = std::filesystem::temp_directory_path() / ("kvx_lock_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // Two locks on one name conflict even inside one process (flock is per
  // open file), which is what a second program would see.
  platform::posix::FileInstanceLock first(dir.string()), second(dir.string());
  ASSERT_TRUE(first.Acquire("KVXSemaphore"));
  EXPECT_FALSE(second.Acquire("KVXSemaphore"));
  first.Release();
  EXPECT_TRUE(second.Acquire("KVXSemaphore"));
  second.Release();
  std::filesystem::remove_all(dir);
}

std::string LockDirectoryForTest;
std::string CurrentLockDirectoryForTest() { return LockDirectoryForTest; }

TEST(FileInstanceLock, AsksForItsDirectoryAtEachAcquire) {
  // Built once with the backend, the lock must follow a directory named
  // later (a private runtime directory set after start-up): two programs
  // with private directories never see each other's lock.
  const auto base = std::filesystem::temp_directory_path() / ("kvx_lock_dirs_" + std::to_string(::getpid()));
  std::filesystem::create_directories(base / "a");
  std::filesystem::create_directories(base / "b");
  platform::posix::FileInstanceLock holder((base / "a").string());
  ASSERT_TRUE(holder.Acquire("KVXSemaphore"));
  platform::posix::FileInstanceLock late(&CurrentLockDirectoryForTest);
  LockDirectoryForTest = (base / "a").string();
  EXPECT_FALSE(late.Acquire("KVXSemaphore"));
  LockDirectoryForTest = (base / "b").string();
  EXPECT_TRUE(late.Acquire("KVXSemaphore"));
  EXPECT_TRUE(std::filesystem::exists(base / "b" / "KVXSemaphore.lock"));
  late.Release();
  holder.Release();
  std::filesystem::remove_all(base);
}

TEST(JoinCommandLine, QuotesArgumentsWithBlanks) {
  const char* argv[] = {"/g/KVX", "a b", "", "c"};
  EXPECT_EQ(platform::JoinCommandLine(4, argv), "/g/KVX \"a b\" \"\" c");
}

}  // namespace
