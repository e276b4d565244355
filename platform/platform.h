// The platform layer: everything the game needs of the operating system,
// behind small interfaces. Two backends implement them: `sdl` (the real one,
// SDL2/OpenGL/OpenAL/FreeType) and `fake` (deterministic, headless, for
// tests). Only files under platform/ include SDL, GL, AL or FreeType headers.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

class Clock;
class Processor;
class Dialogs;
class DebugOutput;
class InstanceLock;
class Process;
class DisplayDiscovery;
class DisplaySystem;
class Window;
class AppWindow;
class ProcessLauncher;
class Input;
class MessagePump;
class SoundMixer;
class VolumeMixer;
class DriveTable;
class WaveOutput;
class SoundBufferSystem;
class Fonts;

// One backend: a set of services. Later areas (display, input, sound, fonts)
// add their own pointers here.
struct Backend {
  const char* name = "";
  Clock* clock = nullptr;
  Processor* processor = nullptr;
  Dialogs* dialogs = nullptr;
  DebugOutput* debug = nullptr;
  InstanceLock* instanceLock = nullptr;
  Process* process = nullptr;
  DisplayDiscovery* displays = nullptr;
  DisplaySystem* graphics = nullptr;  // drivers, surfaces, 3D devices
  Window* window = nullptr;           // the game window and its event pump
  AppWindow* appWindow = nullptr;            // the launcher's window
  ProcessLauncher* processLauncher = nullptr;  // starts the game from the launcher
  Input* input = nullptr;
  MessagePump* messages = nullptr;
  SoundMixer* sound = nullptr;          // 3D sound channels
  VolumeMixer* volumeMixer = nullptr;   // the sound card's volumes
  DriveTable* drives = nullptr;         // where the game disc may be
  WaveOutput* waveOutput = nullptr;     // movie sound and periodic timers
  SoundBufferSystem* soundBuffers = nullptr;  // the media libraries' sound buffers
  Fonts* fonts = nullptr;               // fonts, text metrics, text into pictures
};

// The current backend. Created on first use: `fake` when the environment
// variable KVX_PLATFORM is "fake", else `sdl`. Safe during static
// initialisation; never throws.
Backend& Get();

// Replaces the current backend (tests). The backend must outlive its use.
void Install(Backend* backend);

// Reads an environment variable; empty when unset.
std::string GetEnv(const char* name);

}  // namespace platform
