// The engine's own log. Always on (release builds too): error lines of the SDKs, tagged
// "[QUORCore]", "[QUOR]" and so on, go here. Backed by spdlog; tests attach a capture sink.
#pragma once

#include <spdlog/spdlog.h>

#include <memory>
#include <string_view>

namespace Engine::Log {

spdlog::logger& Get();

// Replaces the sinks (tests capture lines this way); nullptr restores the console.
void SetSink(std::shared_ptr<spdlog::sinks::sink> sink);

template <class... Args>
void Info(spdlog::format_string_t<Args...> fmt, Args&&... args) {
  Get().info(fmt, std::forward<Args>(args)...);
}
template <class... Args>
void Warning(spdlog::format_string_t<Args...> fmt, Args&&... args) {
  Get().warn(fmt, std::forward<Args>(args)...);
}
template <class... Args>
void Error(spdlog::format_string_t<Args...> fmt, Args&&... args) {
  Get().error(fmt, std::forward<Args>(args)...);
}

}  // namespace Engine::Log
