/*
 * Turns argv into Options through CLI11. AddOptions binds the options to the fields of one Options
 * object and attaches the checks that need a single value; parsing fills the fields, then
 * CheckTogether looks at combinations and at the level files. Both kinds of check end in CLI11
 * errors, which ParseCommandLine turns into an exit code without options. The server address is
 * normalised last, once everything has passed.
 */
#include "app/options.h"

#include <CLI/CLI.hpp>

#include <cctype>
#include <cstdio>
#include <exception>
#include <limits>
#include <string>

#include "app/automation/input_file.h"
#include "localization/culture_option.h"
#include "lumivar/build_settings.h"

namespace Lumivar {
namespace {

// A whole number in [min, max], named in the message; CLI11's own range check prints the
// largest double in full.
CLI::Validator WholeNumberFrom(long long min, long long max) {
  // CLI11 takes an empty string as acceptance and any other as the error text, so the refusal
  // built here is what the user reads.
  return CLI::Validator(
      [min, max](std::string& text) -> std::string {
        long long value = 0;
        std::size_t used = 0;
        try {
          // stoll stops at the first character it cannot use and reports how many it took: "12x"
          // gives used 2 against a size of 3 and is refused. Empty text, words and numbers too
          // large for long long throw instead and end with used at 0.
          value = std::stoll(text, &used);
        } catch (const std::exception&) {
          used = 0;
        }
        if (used == 0 || used != text.size() || value < min || value > max) {
          return "'" + text + "' is not a whole number from " + std::to_string(min) + " to " + std::to_string(max);
        }
        return {};
      },
      "N");
}

// The fields are bound by reference, so o must stay alive and in place until cli.parse has
// returned. An optional field stays empty when its option is not given.
void AddOptions(CLI::App& cli, Options& o) {
  cli.set_version_flag("--version", std::string("Lumivar ") + BuildSettings::VERSION);
  cli.add_flag("--headless", o.headless, "Run without a window or sound (draws off-screen)");
  // With 0, RunFrames takes no step at all, which is different from leaving the option out.
  cli.add_option("--frames", o.frames, "Run this many frames, then quit (start-up and memory measurements)")
      ->check(WholeNumberFrom(0, 1'000'000'000));
  cli.add_option("--data-dir", o.dataDir, "Folder for saved progress and caches (default: the user's data folder)");
  cli.add_option("--assets-dir", o.assetsDir, "Folder of the game's levels, texts, art and sounds")
      ->check(CLI::ExistingDirectory);
  cli.add_option("--script", o.script,
                 "Play the game headless from a script (FILE, or - for standard input); see the README");
  cli.add_option("--levels", o.levelsFile, "Play these standard levels instead of the shipped ones")
      ->check(CLI::ExistingFile);
  cli.add_option("--kitty-levels", o.kittyLevelsFile, "Play these Kitty levels instead of the shipped ones")
      ->check(CLI::ExistingFile);
  // The bounds are those of the field's own type, so a seed that passes always fits the int;
  // negative seeds are accepted.
  cli.add_option("--seed", o.seed, "Seed the random generator at start (repeatable runs)")
      ->check(WholeNumberFrom(std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
  cli.add_option("--clock", o.clockText, "Start the local wall clock at YYYY-MM-DDTHH:MM:SS (with --script)");
  cli.add_option("--tz", o.zone, "Time zone of that clock, an IANA name such as Europe/Berlin (with --script)");
  cli.add_option("--language,--lang", o.language,
                 "Play in this language (a culture such as de or pt-BR; default: the system's)")
      ->check([](const std::string& value) {
        return CultureFromOption(value) ? std::string() : "not a language: " + value;
      });
  // excludes looks --script up by name, so that option has to be added before this one.
  cli.add_option("--autoplay", o.autoplay,
                 "The game plays itself for N levels: at a watchable pace in a window, at full speed with --headless")
      ->check(WholeNumberFrom(1, 1'000'000))
      ->excludes("--script");
  // The device's region decides whether the consent rules apply (default: the locale's region).
  cli.add_option("--region", o.region, "The device's region code, such as DE or US (default: the locale's)")
      ->check([](const std::string& value) {
        // The size test comes first, so neither index leaves the text. The casts matter because
        // isalpha is undefined for the negative values a plain char can hold.
        const bool letters = value.size() == 2 && std::isalpha(static_cast<unsigned char>(value[0])) &&
                             std::isalpha(static_cast<unsigned char>(value[1]));
        return letters ? std::string() : "not a region code: " + value;
      });
  cli.add_option("--screenshot", o.screenshot, "Save the last frame as PNG when the run ends (with --frames)");
  // The backend: another server (development, tests, the local backend server) and a device
  // that starts offline. Scripts start offline unless they name a server.
  cli.add_option("--server", o.server,
                 "Talk to this backend server, an http(s) base address such as http://127.0.0.1:8080/")
      ->check([](const std::string& value) {
        // Looks at the lower-case scheme prefix and nothing after it.
        return value.starts_with("http://") || value.starts_with("https://") ? std::string()
                                                                             : "not an http(s) address: " + value;
      });
  cli.add_flag("--offline", o.offline, "Start with the device's network unreachable");
  cli.add_option("--analytics-ready-after", o.analyticsReadyAfter,
                 "Simulated seconds before the analytics service reports ready (default 0.5)")
      ->check(CLI::NonNegativeNumber);
  cli.add_flag("--from-notification", o.fromNotification, "The game was opened by tapping one of its notifications");
  // CLI11 validates before it calls the function, so the Auto branch is reached only for "auto".
  cli.add_option_function<std::string>(
         "--renderer",
         [&o](const std::string& name) {
           o.renderer = name == "gpu"        ? Engine::RendererChoice::Gpu
                        : name == "software" ? Engine::RendererChoice::Software
                                             : Engine::RendererChoice::Auto;
         },
         "How the window draws: auto (the graphics card, or in software on a machine without one), gpu or software")
      ->check(CLI::IsMember({"auto", "gpu", "software"}).description(""))
      ->type_name("auto|gpu|software");
}

// What no single option's check can see.
void CheckTogether(const Options& o) {
  // A headless run without an end would never write its screenshot.
  if (o.screenshot && o.headless && !o.frames && !o.script && !o.autoplay) {
    // A windowed run passes without --frames, because closing the window ends it and the
    // screenshot is written then.
    throw CLI::ValidationError("--screenshot", "a headless run writes it at its end: give --frames N");
  }
  for (const auto& file : {o.levelsFile, o.kittyLevelsFile}) {
    if (!file) continue;
    // A returned text describes the problem; none means the file can be used.
    if (auto problem = Automation::CheckInputFile(*file, Automation::MAX_LEVELS_BYTES)) {
      throw CLI::ValidationError("--levels", *file + " " + *problem);
    }
  }
}

}  // namespace

CommandLine ParseCommandLine(int argc, char** argv) {
  CLI::App cli{"Lumivar: sort the coloured liquid until every flask holds one colour.", "lumivar"};
  Options options;
  AddOptions(cli, options);
  try {
    cli.parse(argc, argv);
    // Needs the filled fields, so it follows parse; it stays inside the try because its
    // ValidationError is a ParseError and becomes a usage error below.
    CheckTogether(options);
  } catch (const CLI::Success& e) {
    // Success derives from ParseError, so its handler has to come first, or --help would end as a
    // usage error. exit prints the requested text and returns 0.
    return {std::nullopt, cli.exit(e)};  // --help, --version
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "lumivar: %s\nRun `lumivar --help` for the options.\n", e.what());
    return {std::nullopt, EXIT_USAGE};
  }
  // An address that already has the slash is left alone, so it is not doubled.
  if (options.server && !options.server->ends_with("/")) *options.server += "/";
  return {std::move(options), 0};
}

}  // namespace Lumivar
