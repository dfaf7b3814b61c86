/*
 * Turns log categories into their printed tags and passes each line to the engine's log at its
 * level. DevLogHandler feeds text and exceptions into the same path through the DevLog overloads
 * without a type, so its lines carry the tag [Game]. In release builds the body of LogFormat is
 * compiled out.
 */
#include "flow/devlog/dev_log.h"

#include "engine/core/log.h"

namespace Lumivar {

const char* ToString(DebugLogType type) {
  switch (type) {
    case DebugLogType::Game:
      return "Game";
    case DebugLogType::Config:
      return "Config";
    case DebugLogType::Ads:
      return "Ads";
    case DebugLogType::Analytics:
      return "Analytics";
    case DebugLogType::QUOR:
      return "QUOR";
    case DebugLogType::Setup:
      return "Setup";
    case DebugLogType::LevelsController:
      return "LevelsController";
  }
  return "Unknown";
}

void DevLog::Emit(DevLogLevel level, DebugLogType type, std::string_view message) {
  switch (level) {
    case DevLogLevel::Info:
      // The message goes in as an argument, not as the format string, so braces in it are printed
      // as they are.
      Engine::Log::Info("[{}] {}", ToString(type), message);
      break;
    case DevLogLevel::Warning:
      Engine::Log::Warning("[{}] {}", ToString(type), message);
      break;
    case DevLogLevel::Error:
      Engine::Log::Error("[{}] {}", ToString(type), message);
      break;
  }
}

void DevLogHandler::LogFormat(DevLogLevel level, std::string_view context, std::string_view message) {
  if constexpr (DevLog::Enabled) {
    // Context "Shop" and message "failed" give "Shop: failed"; with an empty context the message
    // stands alone.
    std::string line = context.empty() ? std::string(message) : fmt::format("{}: {}", context, message);
    if (level == DevLogLevel::Error)
      DevLog::LogError(line);
    else if (level == DevLogLevel::Warning)
      DevLog::LogWarning(line);
    else
      DevLog::Log(line);
  }
}

void DevLogHandler::LogException(const std::exception& exception, std::string_view context) {
  LogFormat(DevLogLevel::Error, context, exception.what());
}

}  // namespace Lumivar
