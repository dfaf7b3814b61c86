#include "backend/networking/json_network_storage.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <future>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "backend/core/quor_core.h"
#include "engine/core/log.h"

namespace Tavrin::Networking {
namespace {

constexpr const char* LOG_PREFIX = "[QUORNetworking] Error jsonNetworkStorage: ";

[[noreturn]] void ThrowErrno(const std::string& what, const std::filesystem::path& path) {
  throw std::system_error(errno, std::generic_category(), what + " " + path.string());
}

void WriteAll(int fd, const std::string& bytes, const std::filesystem::path& path) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowErrno("Cannot write", path);
    }
    written += static_cast<std::size_t>(n);
  }
}

void SyncFolder(const std::filesystem::path& folder) {
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) ThrowErrno("Cannot open folder", folder);
  int result = ::fsync(fd);
  ::close(fd);
  if (result != 0) ThrowErrno("Cannot flush folder", folder);
}

std::filesystem::path TempPath(const std::filesystem::path& path) { return path.string() + ".temp"; }

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("Cannot open " + path.string());
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) throw std::runtime_error("Cannot read " + path.string());
  return text.str();
}

}  // namespace

void ReplaceFileAtomically(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::path temp = TempPath(path);
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) ThrowErrno("Cannot create", temp);
  try {
    WriteAll(fd, bytes, temp);
    if (::fsync(fd) != 0) ThrowErrno("Cannot flush", temp);
  } catch (...) {
    ::close(fd);
    throw;
  }
  if (::close(fd) != 0) ThrowErrno("Cannot close", temp);
  // rename() replaces the old file in one step: there is no moment without a complete file.
  if (::rename(temp.c_str(), path.c_str()) != 0) ThrowErrno("Cannot move into place", path);
  SyncFolder(path.parent_path());
}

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
    Value parsed = Value::parse(ReadFile(source), nullptr, false);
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
    ReplaceFileAtomically(_path, items.dump());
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
