/*
 * Assembles the SDL backend: one Backend record whose pointers lead to services built on SDL,
 * POSIX, OpenAL and FreeType. Instance fills the record on its first call and returns the same
 * reference from then on. The services are function-local statics or singletons from other
 * modules, so the pointers outlast the call. Message boxes depend on IsHeadless, which reads the
 * environment afresh each time.
 */
#include "platform/sdl/sdl_platform.h"

#include "platform/debug_output.h"
#include "platform/dialogs.h"
#include "platform/openal/openal_sound_buffers.h"
#include "platform/openal/openal_sound_mixer.h"
#include "platform/posix/mounted_drives.h"
#include "platform/posix/posix_process_launch.h"
#include "platform/posix/posix_services.h"
#include "platform/scripted_clock.h"
#include "platform/sdl/sdl_app_window.h"
#include "platform/sdl/sdl_display.h"
#include "platform/sdl/sdl_display_discovery.h"
#include "platform/sdl/freetype_fonts.h"
#include "platform/sdl/sdl_window.h"
#include "platform/sdl/sdl_input.h"
#include "platform/sdl/sdl_wave_output.h"
#include "platform/table_volume_mixer.h"
#include "platform/text_encoding.h"

#include <SDL.h>

#include <cstdio>

namespace platform::sdl {
namespace {

class SdlDialogs final : public Dialogs {
 public:
  void ShowMessageBox(const std::string& text, const std::string& caption, bool hasOwner) override {
    (void)hasOwner;
    // SDL expects UTF-8, while the game's strings are Windows-1252.
    std::string utf8Text = Windows1252ToUtf8(text);
    std::string utf8Caption = Windows1252ToUtf8(caption);
    // The headless test comes first, so SDL is not asked for a box that would wait for an answer.
    // If SDL fails to show one, the text goes to standard error too.
    if (IsHeadless() ||
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, utf8Caption.c_str(), utf8Text.c_str(),
                                 SDL_GL_GetCurrentWindow()) != 0) {
      std::fprintf(stderr, "[%s] %s\n", utf8Caption.c_str(), utf8Text.c_str());
    }
  }
  void ShowCursor(bool show) override {
    // Skipped while the video subsystem is down, since the cursor belongs to it.
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
  }
};

class StderrDebugOutput final : public DebugOutput {
 public:
  void Write(const char* text) override {
    // fputs adds no newline, so line breaks are up to the caller's text.
    std::fputs(Windows1252ToUtf8(text).c_str(), stderr);
  }
};

}  // namespace

bool IsHeadless() {
  // Any non-empty value counts, even "0".
  if (!GetEnv("KVX_NO_MESSAGEBOX").empty()) return true;
  std::string driver = GetEnv("SDL_VIDEODRIVER");
  // The driver is tested before the displays: "dummy" is headless even when DISPLAY is set.
  if (driver == "offscreen" || driver == "dummy") return true;
  // One of the two display variables is enough to count as having a screen.
  return GetEnv("DISPLAY").empty() && GetEnv("WAYLAND_DISPLAY").empty();
}

Backend& Instance() {
  static posix::MonotonicClock clock;
  static posix::HostProcessor processor;
  static SdlDialogs dialogs;
  static StderrDebugOutput debug;
  static posix::FileInstanceLock lock(&posix::RuntimeDirectory);
  static posix::HostProcess process;
  static SdlDisplayDiscovery displays;
  static SdlAppWindow appWindow;
  static posix::PosixProcessLauncher processLauncher;
  static SdlInput input;
  // Bound to the same input object the backend exposes, so events the pump keeps turn up in that
  // object's reads.
  static SdlMessagePump messages(&input);
  static posix::MountedDrives drives;
  // The sound card's mixer is never touched: the game's volumes go to a
  // virtual one whose values set the sound session's output gain. Never
  // destroyed: the sound manager, a global, may restore its volumes while
  // the program ends.
  static TableVolumeMixer& volumeMixer = *new TableVolumeMixer();
  // The lambda runs once, as the initialiser of a static, so the clock chosen here holds for the
  // whole run.
  static Backend backend = [] {
    Backend b;
    b.name = "sdl";
    // A scripted run counts its time in presented frames, never ahead of
    // the real time that sound and movies keep.
    b.clock = &clock;
    if (ScriptedClock* scripted = ScriptedClockIfScripted()) {
      scripted->KeepBehindRealTime();
      b.clock = scripted;
    }
    b.processor = &processor;
    b.dialogs = &dialogs;
    b.debug = &debug;
    b.instanceLock = &lock;
    b.process = &process;
    b.displays = &displays;
    b.graphics = &TheDisplaySystem();
    b.window = &TheWindow();
    b.appWindow = &appWindow;
    b.processLauncher = &processLauncher;
    b.input = &input;
    b.messages = &messages;
    b.sound = &openal::SoundMixerInstance();
    // Asks the sound mixer at each call instead of storing an answer now, so a later change in the
    // output is seen.
    volumeMixer.available = [] { return openal::SoundMixerInstance().OutputAvailable(); };
    // A volume change in the table reaches the sound here: the device's values become one gain,
    // applied to the whole output.
    volumeMixer.onChange = [](const MixerTableDevice& device) {
      openal::SoundMixerInstance().SetOutputGain(VirtualMixerGain(device));
    };
    b.volumeMixer = &volumeMixer;
    b.drives = &drives;
    b.waveOutput = &WaveOutputInstance();
    b.soundBuffers = &openal::SoundBufferSystemInstance();
    b.fonts = &FreeTypeFontsInstance();
    return b;
  }();
  return backend;
}

}  // namespace platform::sdl
