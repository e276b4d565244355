// kvxdata: inspect, extract, convert and create the game's data files.
// `kvxdata <command> ...`; every format registers its own command.
#include <cstdio>
#include <cstring>

// The command list is included twice under different definitions of this macro: here it declares
// each function, below it fills the table, so the two cannot drift apart.
#define KVXDATA_COMMAND(name) int KvxdataCommand_##name(int argc, char** argv);
#include "kvxdata_commands.inc"
#undef KVXDATA_COMMAND

namespace {
struct Command {
  const char* name;
  int (*run)(int, char**);
};
const Command kCommands[] = {
#define KVXDATA_COMMAND(name) {#name, &KvxdataCommand_##name},
#include "kvxdata_commands.inc"
#undef KVXDATA_COMMAND
    {nullptr, nullptr}};

int Usage() {
  std::fprintf(stderr, "usage: kvxdata <command> [arguments]\ncommands:");
  // The entry with a null name ends the table; both loops over it rely on that.
  for (const Command* c = kCommands; c->name; ++c) std::fprintf(stderr, " %s", c->name);
  std::fprintf(stderr, "\n");
  return 2;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  for (const Command* c = kCommands; c->name; ++c) {
    // Arguments shift by one, so a command finds its own name in argv[0].
    if (std::strcmp(c->name, argv[1]) == 0) return c->run(argc - 1, argv + 1);
  }
  std::fprintf(stderr, "kvxdata: unknown command '%s'\n", argv[1]);
  return Usage();
}
