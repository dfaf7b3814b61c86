// AnalyticsJournal: what the desktop analytics and attribution stand-ins "sent". Each event is
// appended to analytics.jsonl in the data folder, one JSON object a line
// ({"service", "name", "params"} with the parameters in the order sent), so a player or a
// developer can read what would have reached the services; the automation mode takes the events
// recorded since it last looked.
//
// Contract:
// - Append may be called from any thread; lines are whole and in call order.
// - A file that cannot be opened or written is reported once in the log and the events are
//   still recorded in memory; the game goes on.
// - A file grown past `rotateBytes` is moved aside as analytics.jsonl.1 when the journal opens.
// - Unread events are kept up to `maxUnread`; older ones are then dropped and counted.
#pragma once

#include <cstddef>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/analytics/analytics_parameter.h"

namespace Lumivar {

class AnalyticsJournal {
 public:
  static constexpr const char* FILE_NAME = "analytics.jsonl";

  struct Entry {
    std::string service;
    std::string name;
    AnalyticsParameters params;
  };

  struct Options {
    std::size_t rotateBytes = 4u << 20;
    std::size_t maxUnread = 10000;
  };

  // An empty folder keeps the events in memory only.
  explicit AnalyticsJournal(const std::filesystem::path& dataFolder);
  AnalyticsJournal(const std::filesystem::path& dataFolder, Options options);
  ~AnalyticsJournal();
  AnalyticsJournal(const AnalyticsJournal&) = delete;
  AnalyticsJournal& operator=(const AnalyticsJournal&) = delete;

  void Append(std::string_view service, std::string_view name, const AnalyticsParameters& params);

  // The events appended since the last call, in order.
  std::vector<Entry> TakeUnread();
  // The same without marking them read.
  std::vector<Entry> PeekUnread() const;
  std::size_t DroppedUnread() const;
  std::size_t Count() const;
  const std::filesystem::path& File() const { return file_; }

  static nlohmann::ordered_json ToJson(const Entry& entry);

 private:
  void Write(const std::string& line);

  const Options options_;
  std::filesystem::path file_;
  mutable std::mutex mutex_;
  std::FILE* stream_ = nullptr;
  bool failed_ = false;
  std::deque<Entry> unread_;
  std::size_t dropped_ = 0;
  std::size_t count_ = 0;
};

}  // namespace Lumivar
