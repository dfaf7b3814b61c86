// JsonNetworkStorage: the pending permanent requests, in memory and mirrored on disk so that
// requests not yet sent survive a restart.
//
// On disk: "com.network-storage.file" holds a compact JSON array of the stored requests, head
// first (the form every earlier build reads and writes), and "com.network-storage.file.journal"
// the changes since that array was written, one JSON line each: a header naming the array it
// continues ({"journal":1,"base":"<fnv-1a 64 of the array's bytes>"}), then {"add":<item>} or
// {"remove":1} (the head). An add or a removal costs one durable append; now and then the
// journal is folded into a fresh array (compaction) so it never grows without bound.
//
// Contract:
// - Construction restores on the constructing thread: the array (or, when an older build was
//   cut short, its complete ".temp" copy), then the journal's changes when its header names
//   that array. A journal naming another array is stale (a compaction finished after it) and is
//   ignored; a torn last line (a crash mid-append) and anything after an unreadable line are
//   dropped with a warning. Damaged content is logged and skipped, never fatal. Construction
//   fails (std::runtime_error) when there is no storage directory.
// - Every change is written on the serial queue "Permanent Network Storage", in the order of
//   the changes; an append's completion runs after its line is on disk (fdatasync).
// - Crash-safe at every instant: the array is replaced atomically (temporary file, flush,
//   rename, folder flush) and the journal after it, so a reader finds a complete earlier state
//   plus the changes whose appends finished.
// - A request holding text that is not valid UTF-8 is refused when added (logged, not queued):
//   it could never be written, and must not stop the writes of every later request.
// - Write and read errors are logged as "[QUORNetworking] Error jsonNetworkStorage: ..."; the
//   in-memory queue is unaffected, and the next change rewrites the files whole.
#pragma once

#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

#include "backend/core/async.h"
#include "backend/networking/json_network_request_converter.h"
#include "backend/networking/network_storage.h"

namespace Tavrin::Networking {

class JsonNetworkStorage final : public INetworkStorage {
 public:
  static constexpr const char* FILE_NAME = "com.network-storage.file";
  static constexpr const char* JOURNAL_SUFFIX = ".journal";
  static constexpr const char* QUEUE_NAME = "Permanent Network Storage";
  // A compaction follows once the journal holds this many changes, or as many as requests wait
  // (whichever is more), so its cost per change stays constant.
  static constexpr std::size_t COMPACT_MIN_CHANGES = 1024;

  // The file in the shared core's storage directory; fails when there is none.
  static std::filesystem::path storagePath();

  JsonNetworkStorage();
  explicit JsonNetworkStorage(std::filesystem::path path);
  // Waits for the writes still pending.
  ~JsonNetworkStorage() override;
  JsonNetworkStorage(const JsonNetworkStorage&) = delete;
  JsonNetworkStorage& operator=(const JsonNetworkStorage&) = delete;

  void EnqueueRequest(RequestPtr request, std::function<void()> completion) override;
  RequestPtr PeekRequest() override;
  RequestPtr DequeueRequest() override;

  std::size_t Count() const;
  const std::filesystem::path& Path() const { return _path; }
  std::filesystem::path JournalPath() const { return _path.string() + JOURNAL_SUFFIX; }
  // Folds the journal into the array now (on the serial queue).
  void Compact();
  // Blocks until every write submitted so far has run (tests, benchmarks, shutdown).
  void WaitForStores();

 private:
  void Restore();
  // Serial queue only.
  void AppendChange(const std::string& line);
  void CompactNow();
  void CloseJournal();

  std::filesystem::path _path;
  mutable std::mutex _lock;
  std::deque<RequestPtr> _queue;
  Core::Strand _storageQueue;
  JsonNetworkRequestConverter _requestConverter;
  // What the files hold, as stored items (serial queue only after construction).
  std::deque<std::string> _stored;
  int _journal = -1;
  std::size_t _journalChanges = 0;
  bool _needsCompaction = true;
};

}  // namespace Tavrin::Networking
