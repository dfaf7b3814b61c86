// The command line: what a run of the game is asked to do. ParseCommandLine takes it apart with
// CLI11 and checks every value; a command line that cannot be taken (an unknown option, a
// malformed or out-of-range value) ends the run with EXIT_USAGE and a message naming it, before
// anything is opened.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/render/platform.h"

namespace Lumivar {

inline constexpr int EXIT_CONTENT = 1;
inline constexpr int EXIT_NO_DISPLAY = 2;
inline constexpr int EXIT_SCRIPT_FAILED = 3;
inline constexpr int EXIT_AUTOPLAY_FAILED = 4;
inline constexpr int EXIT_USAGE = 64;

struct Options {
  // The run's mode: a script, the autoplay, or frames (until the window closes, or N of them).
  enum class Mode { Frames, Script, Autoplay };

  bool headless = false;
  std::optional<std::uint64_t> frames;
  std::optional<std::string> script;
  std::optional<int> autoplay;
  std::optional<std::string> dataDir, assetsDir, screenshot, language;
  std::optional<std::string> levelsFile, kittyLevelsFile;
  std::optional<int> seed;
  // The local wall clock of a simulated run and its zone, as given (checked when opened).
  std::optional<std::string> clockText, zone;
  std::optional<std::string> region;
  // The backend's base address, ending in "/".
  std::optional<std::string> server;
  bool offline = false;
  double analyticsReadyAfter = 0.5;
  bool fromNotification = false;
  Engine::RendererChoice renderer = Engine::RendererChoice::Auto;

  Mode RunMode() const { return script ? Mode::Script : autoplay ? Mode::Autoplay : Mode::Frames; }
  // Scripts always run without a window.
  bool Headless() const { return headless || script.has_value(); }
  // Scripts and the headless autoplay (a soak) run on simulated time, the wall clock included,
  // and never reach past this machine.
  bool Simulated() const { return script || (autoplay && headless); }
};

struct CommandLine {
  // None when the run ends here: --help or --version (exit 0), or a usage error (EXIT_USAGE).
  std::optional<Options> options;
  int exitCode = 0;
};

CommandLine ParseCommandLine(int argc, char** argv);

}  // namespace Lumivar
