#include "backend/networking/json_network_storage.h"

#include <future>
#include <stdexcept>

#include "backend/core/atomic_text_file.h"
#include "backend/core/quor_core.h"
#include "engine/core/log.h"

namespace Tavrin::Networking {
namespace {

constexpr const char* LOG_PREFIX = "[QUORNetworking] Error jsonNetworkStorage: ";

std::filesystem::path TempPath(const std::filesystem::path& path) { return path.string() + ".temp"; }

}  // namespace

std::filesystem::path JsonNetworkStorage::storagePath() {
  const auto& directory = Core::QuorCore::Shared().StorageDirectory();
  if (!directory) throw std::runtime_error("The backend has no storage directory for its request queue");
  return *directory / FILE_NAME;
}

JsonNetworkStorage::JsonNetworkStorage() : JsonNetworkStorage(storagePath()) {}

JsonNetworkStorage::JsonNetworkStorage(std::filesystem::path path)
    : _path(std::move(path)), _storageQueue(Core::Async::MakeStrand()) {
  Restore();
}

JsonNetworkStorage::~JsonNetworkStorage() { WaitForStores(); }

void JsonNetworkStorage::Restore() {
  std::filesystem::path source = _path;
  std::error_code error;
  if (!std::filesystem::exists(_path, error)) {
    // An older build deleted the file before moving the new one in; a crash in between left
    // only the complete temporary file.
    if (!std::filesystem::exists(TempPath(_path), error)) return;
    source = TempPath(_path);
    Engine::Log::Warning("[QUORNetworking] Restoring the request queue from its temporary file");
  }
  try {
    Value parsed = Value::parse(Core::ReadTextFile(source), nullptr, false);
    if (!parsed.is_array()) {
      Engine::Log::Warning("{}{} is not a JSON array; no requests restored", LOG_PREFIX, source.string());
      return;
    }
    std::size_t skipped = 0;
    std::lock_guard lock(_lock);
    for (const Value& item : parsed) {
      if (auto request = _requestConverter.RequestFrom(item)) {
        _queue.push_back(std::move(request));
      } else {
        ++skipped;
      }
    }
    if (skipped > 0) Engine::Log::Warning("{}skipped {} unreadable queued requests", LOG_PREFIX, skipped);
  } catch (const std::exception& e) {
    Engine::Log::Error("{}{}", LOG_PREFIX, e.what());
  }
}

void JsonNetworkStorage::Store() {
  try {
    Value items = Value::array();
    {
      std::lock_guard lock(_lock);
      for (const auto& request : _queue) items.push_back(_requestConverter.DictionaryFromRequest(*request));
    }
    Core::WriteTextFileAtomically(_path, items.dump());
  } catch (const std::exception& e) {
    Engine::Log::Error("{}{}", LOG_PREFIX, e.what());
  }
}

void JsonNetworkStorage::EnqueueRequest(RequestPtr request, std::function<void()> completion) {
  if (!request) throw std::invalid_argument("Value cannot be null. (Parameter 'request')");
  {
    std::lock_guard lock(_lock);
    _queue.push_back(std::move(request));
  }
  asio::post(_storageQueue, [this, completion = std::move(completion)] {
    Store();
    if (!completion) return;
    try {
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

INetworkStorage::RequestPtr JsonNetworkStorage::DequeueRequest() {
  RequestPtr head;
  {
    std::lock_guard lock(_lock);
    if (_queue.empty()) return nullptr;
    head = std::move(_queue.front());
    _queue.pop_front();
  }
  asio::post(_storageQueue, [this] { Store(); });
  return head;
}

std::size_t JsonNetworkStorage::Count() const {
  std::lock_guard lock(_lock);
  return _queue.size();
}

void JsonNetworkStorage::WaitForStores() {
  std::promise<void> done;
  auto finished = done.get_future();
  asio::post(_storageQueue, [&done] { done.set_value(); });
  finished.wait();
}

}  // namespace Tavrin::Networking
