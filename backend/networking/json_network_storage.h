// JsonNetworkStorage: the pending permanent requests, in memory and mirrored into the file
// "com.network-storage.file" of the core's storage directory (a compact JSON array, head first),
// so that requests not yet sent survive a restart.
//
// Contract:
// - Construction restores the file on the constructing thread: every element that converts, in
//   file order; a damaged file or element is logged and skipped, never fatal. Construction
//   fails (std::runtime_error) when there is no storage directory.
// - Every append and removal rewrites the whole file on the serial queue "Permanent Network
//   Storage", in the order of the changes. The rewrite is atomic: the new content goes to
//   "<file>.temp", is flushed, renamed over the file, and the folder is flushed — at every
//   instant the file on disk is a complete earlier or later state. An append's completion runs
//   after the store that includes it.
// - Write and read errors are logged as "[QUORNetworking] Error jsonNetworkStorage: ..."; the
//   in-memory queue is unaffected.
#pragma once

#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>

#include "backend/core/async.h"
#include "backend/networking/json_network_request_converter.h"
#include "backend/networking/network_storage.h"

namespace Tavrin::Networking {

class JsonNetworkStorage final : public INetworkStorage {
 public:
  static constexpr const char* FILE_NAME = "com.network-storage.file";
  static constexpr const char* QUEUE_NAME = "Permanent Network Storage";

  // The file in the shared core's storage directory; fails when there is none.
  static std::filesystem::path storagePath();

  JsonNetworkStorage();
  explicit JsonNetworkStorage(std::filesystem::path path);
  // Waits for the stores still pending.
  ~JsonNetworkStorage() override;
  JsonNetworkStorage(const JsonNetworkStorage&) = delete;
  JsonNetworkStorage& operator=(const JsonNetworkStorage&) = delete;

  void EnqueueRequest(RequestPtr request, std::function<void()> completion) override;
  RequestPtr PeekRequest() override;
  RequestPtr DequeueRequest() override;

  std::size_t Count() const;
  const std::filesystem::path& Path() const { return _path; }
  // Blocks until every store submitted so far has run (tests, benchmarks, shutdown).
  void WaitForStores();

 private:
  void Restore();
  void Store();

  std::filesystem::path _path;
  mutable std::mutex _lock;
  std::deque<RequestPtr> _queue;
  Core::Strand _storageQueue;
  JsonNetworkRequestConverter _requestConverter;
};

}  // namespace Tavrin::Networking
