// What every fuzz program runs on: the fake platform, as the replay tests
// do (no window, sound device or system fonts is ever opened, so nothing
// they keep for the process shows as a leak), with its debug output
// dropped, so that the game's debug lines neither fill the fuzz logs nor
// pile up in the fake's record over millions of inputs. Some targets work
// in a game directory of their own while an input runs, so every path
// libFuzzer is given (corpus, artifacts, dictionary) is made absolute.
#include "platform/debug_output.h"
#include "platform/fake/fake_platform.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace {

class DroppedDebugOutput final : public platform::DebugOutput {
 public:
  void Write(const char*) override {}
};

std::string AbsolutePath(const std::string& path) {
  std::string absolute = std::filesystem::absolute(path).string();
  if (!path.empty() && path.back() == '/' && absolute.back() != '/') absolute += '/';
  return absolute;
}

// A corpus folder, or a flag whose value is a path, made absolute.
std::string AbsoluteArgument(const std::string& arg) {
  if (!arg.empty() && arg[0] != '-') return AbsolutePath(arg);
  for (const std::string_view flag : {"-artifact_prefix=", "-exact_artifact_path=", "-dict="}) {
    if (arg.compare(0, flag.size(), flag) == 0 && arg.size() > flag.size() && arg[flag.size()] != '/')
      return std::string(flag) + AbsolutePath(arg.substr(flag.size()));
  }
  return arg;
}

}  // namespace

// libFuzzer calls it once, before the first input.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static DroppedDebugOutput dropped;
  platform::fake::Use().debug = &dropped;

  static std::vector<std::string> args;
  static std::vector<char*> pointers;
  for (int i = 0; i < *argc; ++i) args.push_back(i == 0 ? (*argv)[i] : AbsoluteArgument((*argv)[i]));
  for (std::string& a : args) pointers.push_back(a.data());
  pointers.push_back(nullptr);
  *argv = pointers.data();
  return 0;
}
