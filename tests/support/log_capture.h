// Captures the engine's log lines for the duration of a test.
#pragma once

#include <spdlog/sinks/ringbuffer_sink.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"

namespace TestSupport {

// Installs an in-memory ring sink and lowers the level to trace on construction, then restores the
// level and passes a null sink on destruction. Beyond 4096 messages the oldest are overwritten, so
// a search sees only the latest.
class LogCapture {
 public:
  LogCapture() : sink_(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(4096)) {
    sink_->set_pattern("%l %v");
    Engine::Log::SetSink(sink_);
    Engine::Log::Get().set_level(spdlog::level::trace);
  }
  ~LogCapture() {
    Engine::Log::Get().set_level(previous_);
    Engine::Log::SetSink(nullptr);
  }

  std::vector<std::string> Lines() const { return sink_->last_formatted(); }
  bool Contains(const std::string& text) const {
    auto lines = Lines();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
  }

 private:
  // Member initializers run before the constructor body, so this reads the level before it becomes
  // trace.
  spdlog::level::level_enum previous_ = Engine::Log::Get().level();
  std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_;
};

}  // namespace TestSupport
