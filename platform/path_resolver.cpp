// Plain POSIX directory scanning; see path_resolver.h.
#include "platform/path_resolver.h"

#include "platform/ascii.h"
#include "platform/debug_output.h"
#include "platform/platform.h"

#include <dirent.h>

#include <vector>

namespace platform {
namespace {

// The name in `directory` that `component` stands for: itself when present,
// else the smallest name equal to it without regard to ASCII case.
std::optional<std::string> MatchComponent(const std::string& directory, const std::string& component) {
  // A directory that cannot be opened counts as having no match, so Resolve keeps the component as
  // written.
  DIR* dir = opendir(directory.c_str());
  if (!dir) return std::nullopt;
  std::optional<std::string> best;
  while (dirent* e = readdir(dir)) {
    std::string_view name(e->d_name);
    // An exact match ends the scan at once and replaces a case variant already held in `best`.
    if (name == component) {
      best = component;
      break;
    }
    // readdir promises no order, so taking the smallest name makes the choice repeatable: with
    // "DATA" and "Data" on the disk, "data" always gives "DATA".
    if (EqualsNoCaseAscii(name, component) && (!best || name < *best)) best = std::string(name);
  }
  closedir(dir);
  return best;
}

void LogRefusal(std::string_view path, const std::string& why) {
  Backend& b = Get();
  if (!b.debug) return;
  std::string line = "Refused data path \"";
  line.append(path);
  line += "\": " + why + "\n";
  b.debug->Write(line.c_str());
}

}  // namespace

PathResolver::PathResolver(std::string gameDirectory) : gameDirectory_(std::move(gameDirectory)) {
  // With an empty directory, Resolve would build "/name", a path from the root of the disk.
  if (gameDirectory_.empty()) gameDirectory_ = ".";
}

std::optional<std::string> PathResolver::Resolve(std::string_view path, std::string* reason) const {
  auto refuse = [&](const char* why) -> std::optional<std::string> {
    LogRefusal(path, why);
    if (reason) *reason = why;
    return std::nullopt;
  };
  if (path.find('\0') != std::string_view::npos) return refuse("it holds a NUL byte");
  if (!path.empty() && (path[0] == '/' || path[0] == '\\')) return refuse("it is absolute");
  if (path.size() >= 2 && path[1] == ':') return refuse("it names a drive");

  // Lexical pass first: a ".." may only take back a component named before it.
  std::vector<std::string> components;
  size_t start = 0;
  // `<=` lets the last round see an empty component when the path is empty or ends in a separator;
  // it is dropped below, and `start` then passes the size.
  while (start <= path.size()) {
    size_t end = path.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view c = path.substr(start, end - start);
    if (c == "..") {
      // Only names are weighed here, not the disk: "a/../b" becomes "b" even when "a" is missing,
      // while "a/../../b" finds the list empty at its second ".." and is refused.
      if (components.empty()) return refuse("it leads out of the game directory");
      components.pop_back();
    } else if (!c.empty() && c != ".") {
      components.emplace_back(c);
    }
    start = end + 1;
  }
  // "", "." and "a/.." all end here.
  if (components.empty()) return refuse("it names no file");

  std::string host = gameDirectory_;
  bool scanning = true;
  for (const std::string& c : components) {
    std::optional<std::string> match;
    // `host` already carries the real spelling of the parent directories, so the scan opens the
    // right one.
    if (scanning) match = MatchComponent(host, c);
    if (!match) scanning = false;  // nothing below a missing component exists
    host += '/';
    host += match ? *match : c;
  }
  // Each result built on "." starts with "./"; dropping those two characters turns "./Datas/x"
  // into "Datas/x".
  if (gameDirectory_ == ".") host.erase(0, 2);
  return host;
}

std::optional<std::string> ResolveGamePath(std::string_view path, std::string* reason) {
  static const PathResolver resolver(".");
  return resolver.Resolve(path, reason);
}

}  // namespace platform
