// DevLog: the developer log facade every subsystem writes through, tagged with a category.
// Release builds discard every line (the messages are never formatted); development builds
// route them to the engine's log as "[Category] message".
#pragma once

#include <exception>
#include <string>
#include <string_view>

#include <fmt/format.h>

namespace Lumivar {

enum class DebugLogType { Game = 0, Config = 1, Ads = 2, Analytics = 3, QUOR = 5, Setup = 6, LevelsController = 10 };

const char* ToString(DebugLogType type);

enum class DevLogLevel { Info, Warning, Error };

class DevLog {
 public:
  static constexpr bool Enabled = LUMIVAR_DEVELOPMENT != 0;

  static void Log(std::string_view message) { Write(DevLogLevel::Info, DebugLogType::Game, message); }
  static void Log(DebugLogType type, std::string_view message) { Write(DevLogLevel::Info, type, message); }
  static void LogWarning(std::string_view message) { Write(DevLogLevel::Warning, DebugLogType::Game, message); }
  static void LogWarning(DebugLogType type, std::string_view message) { Write(DevLogLevel::Warning, type, message); }
  static void LogError(std::string_view message) { Write(DevLogLevel::Error, DebugLogType::Game, message); }
  static void LogError(DebugLogType type, std::string_view message) { Write(DevLogLevel::Error, type, message); }

  // Formatted form: the text is only built in development builds.
  template <class... Args>
  static void Logf(DebugLogType type, fmt::format_string<Args...> format, Args&&... args) {
    if constexpr (Enabled) Write(DevLogLevel::Info, type, fmt::format(format, std::forward<Args>(args)...));
  }

 private:
  static void Write(DevLogLevel level, DebugLogType type, std::string_view message) {
    if constexpr (Enabled) Emit(level, type, message);
  }
  static void Emit(DevLogLevel level, DebugLogType type, std::string_view message);
};

// The log handler installed for the engine's own developer output; like DevLog, silent in
// release builds.
class DevLogHandler {
 public:
  void LogFormat(DevLogLevel level, std::string_view context, std::string_view message);
  void LogException(const std::exception& exception, std::string_view context);
};

}  // namespace Lumivar
