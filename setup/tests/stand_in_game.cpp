// A stand-in for the game in the launcher's tests: it records what it found
// (its working directory, the Config.ini the launcher left) and writes a
// Config.ini of its own, as the game does at its exit.
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

int main() {
  char cwd[4096];
  if (!getcwd(cwd, sizeof cwd)) return 3;
  std::ofstream("cwd.txt", std::ios::binary) << cwd;
  std::ifstream in("Config.ini", std::ios::binary);
  std::string seen((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::ofstream("seen-config.txt", std::ios::binary) << seen;
  std::ofstream("Config.ini", std::ios::binary) << "[SOUND]\r\nGeneralVolume = 33\r\nSoundQuality = Low\r\n";
  return 0;
}
