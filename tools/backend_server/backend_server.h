// BackendServer: a local stand-in for the backend, for tests (in-process) and development
// (lumivar-backend-server). Listens on loopback only, plain HTTP or TLS.
//
// Contract:
// - Serves session start, remote configuration (a JSON file), campaign fetch (a configurable
//   campaign), campaign events and content events. Every call must carry
//   "Authorization: Bearer <expectedToken>"; otherwise 401 with a JSON "error".
// - Records every request it receives (method, path, query, headers, body), in arrival order.
// - Per-path faults answer instead of the call: a status, a delay, a dropped connection, a JSON
//   "error" reply, a gzip-compressed body, or a body of the test's choosing. A fault with a path
//   the server does not know makes that path exist.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace httplib {
class Server;
}

namespace Tools {

struct RecordedRequest {
  std::string method;
  std::string path;   // without the leading "/" and the query, as the SDK names paths
  std::string query;  // raw, as sent
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;

  std::optional<std::string> Header(const std::string& name) const;  // case-insensitive
};

struct PathFault {
  std::optional<int> status;                // answer with this status
  std::chrono::milliseconds delay{0};       // wait before answering
  bool dropConnection = false;              // close the connection instead of answering
  std::optional<std::string> errorMessage;  // reply {"error": message}
  std::optional<std::string> body;          // reply this body ("application/json")
  bool gzip = false;                        // compress the reply with gzip
  bool hold = false;                        // answer only once ReleaseHeld() (or Stop) is called
  std::optional<std::string> redirectTo;    // answer 302 with this Location
  std::optional<std::size_t> bodyBytes;     // reply a JSON string body of this many bytes
  int times = -1;                           // how many requests it answers; -1 for all
};

struct TlsFiles {
  std::filesystem::path certificate;
  std::filesystem::path privateKey;
};

struct BackendServerOptions {
  std::string expectedToken;  // empty: no token check
  int port = 0;               // 0: an ephemeral port
  std::optional<TlsFiles> tls;
  std::optional<std::filesystem::path> remoteConfigFile;  // a JSON array of {"key", "value"}
  std::optional<nlohmann::json> campaign;                 // the "result" of a campaign fetch
};

class BackendServer {
 public:
  explicit BackendServer(BackendServerOptions options);
  ~BackendServer();
  BackendServer(const BackendServer&) = delete;
  BackendServer& operator=(const BackendServer&) = delete;

  // Binds 127.0.0.1 and serves on a thread of its own; fails with std::runtime_error.
  void Start();
  void Stop();

  int Port() const { return _port; }
  // "http://127.0.0.1:<port>/" (https with TLS).
  std::string BaseUri() const;

  std::vector<RecordedRequest> Requests() const;
  std::vector<RecordedRequest> RequestsTo(const std::string& path) const;
  void ClearRequests();

  void SetFault(const std::string& path, PathFault fault);
  // Lets every held reply go (they are answered as their fault says otherwise).
  void ReleaseHeld();
  // Requests held now.
  int HeldCount() const;
  void ClearFaults();
  void SetCampaign(std::optional<nlohmann::json> campaign);
  void SetRemoteConfigFile(std::optional<std::filesystem::path> file);

 private:
  struct Reply;
  Reply Answer(const RecordedRequest& request);
  Reply AnswerCall(const RecordedRequest& request);
  std::optional<PathFault> TakeFault(const std::string& path);

  BackendServerOptions _options;
  std::unique_ptr<httplib::Server> _server;
  std::thread _thread;
  int _port = 0;
  mutable std::mutex _lock;
  std::vector<RecordedRequest> _requests;
  std::map<std::string, PathFault> _faults;
  std::condition_variable _released;
  std::uint64_t _releaseGeneration = 0;
  int _held = 0;
  bool _stopping = false;
};

}  // namespace Tools
