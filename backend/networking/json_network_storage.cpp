/*
 * Keeps the request queue in memory and on disk. Callers work on _queue under _lock, while
 * _stored, the serialized copy, and the journal belong to tasks on the _storageQueue strand once
 * the constructor is done. Each enqueue or dequeue updates _queue and posts the matching file
 * change under the same lock, so both copies see one order. On disk the queue is a JSON array plus
 * a journal of later additions and removals, tied together by a fingerprint of the array. Restore
 * replays the journal over the array, and CompactNow folds both into a new array.
 */
#include "backend/networking/json_network_storage.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <future>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include "backend/core/atomic_text_file.h"
#include "backend/core/quor_core.h"
#include "engine/core/log.h"

namespace Tavrin::Networking {
namespace {

constexpr const char* LOG_PREFIX = "[QUORNetworking] Error jsonNetworkStorage: ";
constexpr const char* REMOVE_LINE = "{\"remove\":1}\n";

std::filesystem::path TempPath(const std::filesystem::path& path) { return path.string() + ".temp"; }

// Gives a 64-bit hash as 16 zero-padded hex digits, hence the 17-byte buffer. The result is stored
// in journal headers, so changing the calculation makes existing journals fail to match.
std::string Fingerprint(std::string_view bytes) {
  std::uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : bytes) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

std::string HeaderLine(std::string_view base) { return "{\"journal\":1,\"base\":\"" + Fingerprint(base) + "\"}\n"; }

// A write may take only part of the text, so the loop goes on with the rest: if 60 of 100 bytes
// are written, the next call passes the last 40. An interrupted call is repeated.
void WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error(std::string("Cannot append to the journal: ") + std::strerror(errno));
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

// Applies the journal's changes to `items`; false when its header names another array.
// `clean` tells whether the journal ended on a whole change (appends may go on after it).
bool Replay(const std::string& journal, const std::string& base, std::deque<std::string>& items, std::size_t& changes,
            bool& clean) {
  std::istringstream lines(journal);
  std::string line;
  if (!std::getline(lines, line) || lines.eof()) return false;  // no complete header
  Value header = Value::parse(line, nullptr, false);
  // Returns before items is touched, so on a mismatch the caller keeps the plain contents of the
  // array.
  if (!header.is_object() || !header.contains("base") || header["base"] != Fingerprint(base)) return false;
  std::size_t dropped = 0;
  while (std::getline(lines, line)) {
    // A line without its newline was cut short by a crash: its append never finished.
    bool complete = !lines.eof();
    Value change = complete ? Value::parse(line, nullptr, false) : Value();
    if (complete && change.is_object() && change.contains("add")) {
      items.push_back(change["add"].dump());
      ++changes;
    } else if (complete && change.is_object() && change.contains("remove")) {
      // Removals carry no identity; each takes the oldest item. From [A, B], the lines add C,
      // remove, remove leave [C].
      if (!items.empty()) items.pop_front();
      ++changes;
    } else {
      ++dropped;
      break;  // nothing after a damaged change can be trusted to follow it
    }
  }
  clean = dropped == 0;
  if (dropped > 0) {
    Engine::Log::Warning("[QUORNetworking] The request journal ends with an unfinished change; it was dropped");
  }
  return true;
}

}  // namespace

std::filesystem::path JsonNetworkStorage::storagePath() {
  const auto& directory = Core::QuorCore::Shared().StorageDirectory();
  if (!directory) throw std::runtime_error("The backend has no storage directory for its request queue");
  return *directory / FILE_NAME;
}

JsonNetworkStorage::JsonNetworkStorage() : JsonNetworkStorage(storagePath()) {}

// Restore runs before any task is posted, so it may use _stored outside the strand.
JsonNetworkStorage::JsonNetworkStorage(std::filesystem::path path)
    : _path(std::move(path)), _storageQueue(Core::Async::MakeStrand()) {
  Restore();
}

JsonNetworkStorage::~JsonNetworkStorage() {
  // Posted tasks hold a bare this pointer, so they must finish before the members and the journal
  // descriptor go away.
  WaitForStores();
  CloseJournal();
}

void JsonNetworkStorage::Restore() {
  std::filesystem::path source = _path;
  std::error_code error;
  std::string base;
  try {
    if (!std::filesystem::exists(_path, error) && std::filesystem::exists(TempPath(_path), error)) {
      // An older build deleted the file before moving the new one in; a crash in between left
      // only the complete temporary file.
      source = TempPath(_path);
      Engine::Log::Warning("[QUORNetworking] Restoring the request queue from its temporary file");
    }
    if (std::filesystem::exists(source, error)) {
      base = Core::ReadTextFile(source);
      Value parsed = Value::parse(base, nullptr, false);
      if (!parsed.is_array()) {
        Engine::Log::Warning("{}{} is not a JSON array; no requests restored from it", LOG_PREFIX, source.string());
      } else {
        for (const Value& item : parsed) _stored.push_back(item.dump());
      }
    }
    if (std::filesystem::exists(JournalPath(), error)) {
      // A journal never continues the temporary copy an older build left.
      bool continues = source == _path;
      bool clean = false;
      if (continues && Replay(Core::ReadTextFile(JournalPath()), base, _stored, _journalChanges, clean)) {
        // Appending after a torn line would glue the next change to it: rewrite first.
        _needsCompaction = !clean;
      } else {
        Engine::Log::Warning("[QUORNetworking] The request journal belongs to an older queue file; ignored");
      }
    }
  } catch (const std::exception& e) {
    Engine::Log::Error("{}{}", LOG_PREFIX, e.what());
  }
  std::size_t skipped = 0;
  std::lock_guard lock(_lock);
  // Keeps _queue and _stored matched item by item, since a dequeue later pops the front of both.
  for (auto it = _stored.begin(); it != _stored.end();) {
    std::shared_ptr<NetworkRequest> request;
    try {
      request = _requestConverter.RequestFrom(Value::parse(*it));
    } catch (const std::exception&) {
    }
    if (request) {
      _queue.push_back(std::move(request));
      ++it;
    } else {
      ++skipped;
      it = _stored.erase(it);
      // The files still hold the skipped item. With [bad, A] on disk, journalling the removal of A
      // would drop bad on the next restore and bring A back, so the files are rewritten first.
      _needsCompaction = true;
    }
  }
  if (skipped > 0) Engine::Log::Warning("{}skipped {} unreadable queued requests", LOG_PREFIX, skipped);
  if (!_needsCompaction) {
    // Opened without O_CREAT: a missing journal fails here, and the next change then writes the
    // array and a journal with its header.
    _journal = ::open(JournalPath().c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (_journal < 0) _needsCompaction = true;
  }
}

void JsonNetworkStorage::CloseJournal() {
  if (_journal >= 0) ::close(_journal);
  _journal = -1;
}

// Runs on the strand and writes _stored as it stands, so that list must already include the latest
// change. On a throw _journal may be -1; both callers then set _needsCompaction, so nothing is
// appended until a rewrite succeeds.
void JsonNetworkStorage::CompactNow() {
  CloseJournal();
  std::string base = "[";
  for (std::size_t i = 0; i < _stored.size(); ++i) {
    if (i > 0) base += ',';
    base += _stored[i];
  }
  base += ']';
  // The array first: until the new journal replaces the old one, the old journal's header names
  // the old array and a restore ignores it.
  Core::WriteTextFileAtomically(_path, base);
  Core::WriteTextFileAtomically(JournalPath(), HeaderLine(base));
  _journal = ::open(JournalPath().c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (_journal < 0) throw std::runtime_error("Cannot open " + JournalPath().string() + ": " + std::strerror(errno));
  // Reset only after both files are written and the journal is open.
  _journalChanges = 0;
  _needsCompaction = false;
}

void JsonNetworkStorage::AppendChange(const std::string& line) {
  try {
    // Rewriting costs time in proportion to the queue, so it waits for about as many changes. With
    // 1000 stored items, and COMPACT_MIN_CHANGES no larger, the change that finds 999 in the
    // journal triggers it.
    if (!_needsCompaction && _journalChanges + 1 >= std::max(COMPACT_MIN_CHANGES, _stored.size())) {
      _needsCompaction = true;
    }
    if (_needsCompaction) {
      CompactNow();
      // The line is not appended, because the new array already contains its change; appending it
      // would apply the change twice on restore.
      return;
    }
    WriteAll(_journal, line);
    // Flushed for each change, so a counted change has been handed to the disk and not just to the
    // system's cache.
    if (::fdatasync(_journal) != 0)
      throw std::runtime_error(std::string("Cannot flush the journal: ") + std::strerror(errno));
    ++_journalChanges;
  } catch (const std::exception& e) {
    // A half-written change may sit at the journal's end: the next change rewrites both files.
    _needsCompaction = true;
    Engine::Log::Error("{}{}", LOG_PREFIX, e.what());
  }
}

void JsonNetworkStorage::EnqueueRequest(RequestPtr request, std::function<void()> completion) {
  if (!request) throw std::invalid_argument("Value cannot be null. (Parameter 'request')");
  std::string item;
  try {
    // Serialized before the queue is touched: dump throws on text that is not valid UTF-8, and
    // such a request then enters neither copy and its completion is not called.
    item = _requestConverter.DictionaryFromRequest(*request).dump();
  } catch (const std::exception& e) {
    Engine::Log::Error("{}a request to {} was refused: {}", LOG_PREFIX, request->Path().value_or(""), e.what());
    return;
  }
  std::lock_guard lock(_lock);
  _queue.push_back(std::move(request));
  // Posted under the lock: the changes reach the files in the order of the in-memory queue.
  asio::post(_storageQueue, [this, item = std::move(item), completion = std::move(completion)] {
    // Comes before AppendChange, which may write the whole of _stored instead of the single line.
    _stored.push_back(item);
    AppendChange("{\"add\":" + item + "}\n");
    if (!completion) return;
    try {
      // Runs on the strand after the store attempt. AppendChange logs its errors without
      // rethrowing, so this call does not prove that the write succeeded.
      completion();
    } catch (const std::exception& e) {
      Engine::Log::Error("{}{}", LOG_PREFIX, e.what());
    }
  });
}

INetworkStorage::RequestPtr JsonNetworkStorage::PeekRequest() {
  std::lock_guard lock(_lock);
  return _queue.empty() ? nullptr : _queue.front();
}

// The request leaves memory at once and the files later; after a crash in between, it is restored
// and returned again.
INetworkStorage::RequestPtr JsonNetworkStorage::DequeueRequest() {
  std::lock_guard lock(_lock);
  if (_queue.empty()) return nullptr;
  RequestPtr head = std::move(_queue.front());
  _queue.pop_front();
  asio::post(_storageQueue, [this] {
    if (!_stored.empty()) _stored.pop_front();
    AppendChange(REMOVE_LINE);
  });
  return head;
}

std::size_t JsonNetworkStorage::Count() const {
  std::lock_guard lock(_lock);
  return _queue.size();
}

// Rewrites the files whatever the number of changes, in turn with the posted ones. After a failure
// the next change tries again.
void JsonNetworkStorage::Compact() {
  asio::post(_storageQueue, [this] {
    try {
      CompactNow();
    } catch (const std::exception& e) {
      _needsCompaction = true;
      Engine::Log::Error("{}{}", LOG_PREFIX, e.what());
    }
  });
}

// The strand runs tasks in posting order, so the marker comes after every store posted before it.
// Do not call this from an EnqueueRequest completion: that runs on the strand and would wait for
// itself.
void JsonNetworkStorage::WaitForStores() {
  std::promise<void> done;
  auto finished = done.get_future();
  asio::post(_storageQueue, [&done] { done.set_value(); });
  finished.wait();
}

}  // namespace Tavrin::Networking
