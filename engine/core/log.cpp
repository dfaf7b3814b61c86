#include "engine/core/log.h"

#include <spdlog/sinks/stdout_color_sinks.h>

#include <cstdlib>
#include <mutex>

namespace Engine::Log {
namespace {
std::shared_ptr<spdlog::logger> MakeLogger() {
  auto logger = std::make_shared<spdlog::logger>("engine", std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
  logger->set_pattern("%H:%M:%S.%e %^%l%$ %v");
  logger->set_level(spdlog::level::info);
  // Tests and quiet runs lower the noise: LUMIVAR_LOG_LEVEL=warn.
  if (const char* level = std::getenv("LUMIVAR_LOG_LEVEL")) logger->set_level(spdlog::level::from_str(level));
  return logger;
}
// Never destroyed: a line written while the process ends (a worker thread's last words) finds it.
std::shared_ptr<spdlog::logger>& Instance() {
  static auto* logger = new std::shared_ptr<spdlog::logger>(MakeLogger());
  return *logger;
}
}  // namespace

spdlog::logger& Get() { return *Instance(); }

void SetSink(std::shared_ptr<spdlog::sinks::sink> sink) {
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  auto& sinks = Instance()->sinks();
  sinks.clear();
  sinks.push_back(sink ? sink : std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
}

}  // namespace Engine::Log
