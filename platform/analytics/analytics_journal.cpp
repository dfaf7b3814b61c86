/*
 * Turns each event into one JSON line, writes it to the file and queues the entry for a reader.
 * The two outputs are independent: once the file fails, the queue and the counters still carry on.
 * One mutex guards the stream, the queue and the counters, while the path and options are settled
 * during construction.
 */
#include "platform/analytics/analytics_journal.h"

#include <system_error>

#include "engine/core/log.h"

namespace Lumivar {

AnalyticsJournal::AnalyticsJournal(const std::filesystem::path& dataFolder) : AnalyticsJournal(dataFolder, Options{}) {}

AnalyticsJournal::AnalyticsJournal(const std::filesystem::path& dataFolder, Options options) : options_(options) {
  if (dataFolder.empty()) return;
  file_ = dataFolder / FILE_NAME;
  std::error_code ec;
  std::filesystem::create_directories(dataFolder, ec);
  auto size = std::filesystem::file_size(file_, ec);
  // A missing file sets ec, so a first run skips the move. The size must exceed the limit: with
  // the default of 4194304 bytes, a file of exactly that size is kept and appended to.
  if (!ec && size > options_.rotateBytes) {
    std::filesystem::rename(file_, file_.string() + ".1", ec);
  }
}

AnalyticsJournal::~AnalyticsJournal() {
  if (stream_) std::fclose(stream_);
}

void AnalyticsJournal::Append(std::string_view service, std::string_view name, const AnalyticsParameters& params) {
  Entry entry{std::string(service), std::string(name), params};
  // Formatted before the lock is taken, so other threads wait only for the write and the queueing.
  std::string line = ToJson(entry).dump() + "\n";
  std::lock_guard lock(mutex_);
  ++count_;
  Write(line);
  unread_.push_back(std::move(entry));
  if (unread_.size() > options_.maxUnread) {
    unread_.pop_front();
    ++dropped_;
  }
}

// Called under the lock.
void AnalyticsJournal::Write(const std::string& line) {
  if (file_.empty() || failed_) return;
  // Opened at the first event, so a run without events creates no file.
  if (!stream_) stream_ = std::fopen(file_.c_str(), "a");
  // Flushed after each line, so a reader of the file sees an event at once.
  bool ok = stream_ && std::fwrite(line.data(), 1, line.size(), stream_) == line.size() && std::fflush(stream_) == 0;
  if (!ok) {
    failed_ = true;
    Engine::Log::Warning("Analytics journal: cannot write {}; events are kept in memory only", file_.string());
  }
}

std::vector<AnalyticsJournal::Entry> AnalyticsJournal::TakeUnread() {
  std::lock_guard lock(mutex_);
  std::vector<Entry> taken(std::make_move_iterator(unread_.begin()), std::make_move_iterator(unread_.end()));
  unread_.clear();
  return taken;
}

std::vector<AnalyticsJournal::Entry> AnalyticsJournal::PeekUnread() const {
  std::lock_guard lock(mutex_);
  return {unread_.begin(), unread_.end()};
}

std::size_t AnalyticsJournal::DroppedUnread() const {
  std::lock_guard lock(mutex_);
  return dropped_;
}

std::size_t AnalyticsJournal::Count() const {
  std::lock_guard lock(mutex_);
  return count_;
}

nlohmann::ordered_json AnalyticsJournal::ToJson(const Entry& entry) {
  nlohmann::ordered_json params = nlohmann::ordered_json::object();
  for (const AnalyticsParameter& parameter : entry.params) {
    // A repeated name overwrites the earlier value but keeps its place: a=1, b=2, a=3 gives
    // {"a":3,"b":2}.
    std::visit([&](const auto& value) { params[parameter.name] = value; }, parameter.value);
  }
  nlohmann::ordered_json json;
  json["service"] = entry.service;
  json["name"] = entry.name;
  json["params"] = std::move(params);
  return json;
}

}  // namespace Lumivar
