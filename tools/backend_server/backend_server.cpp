#include "tools/backend_server/backend_server.h"

#include <httplib.h>
#include <strings.h>
#include <zlib.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace Tools {
namespace {

const char* const JSON = "application/json";

std::string ErrorJson(const std::string& message) { return nlohmann::json{{"error", message}}.dump(); }

std::string Gzip(const std::string& text) {
  z_stream stream{};
  // Window bits of 15 are the maximum; adding 16 makes zlib write a gzip header and trailer
  // instead of its own format.
  if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("gzip init failed");
  }
  // deflateBound gives the worst-case size for this stream, so it must follow the init, and one
  // deflate call with Z_FINISH can then complete the job.
  std::string out(deflateBound(&stream, text.size()) + 32, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  stream.avail_in = static_cast<uInt>(text.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  int result = deflate(&stream, Z_FINISH);
  deflateEnd(&stream);
  // Tested after deflateEnd so that the stream is released on failure as well.
  if (result != Z_STREAM_END) throw std::runtime_error("gzip failed");
  out.resize(stream.total_out);
  return out;
}

}  // namespace

// What Answer decided, for the handler to carry out. Replies are built as {status, body}, so those
// two fields must stay first and in this order.
struct BackendServer::Reply {
  int status = 200;
  std::string body = "{}";
  std::chrono::milliseconds delay{0};
  bool drop = false;
  bool gzip = false;
  bool hold = false;
  std::optional<std::string> location{};
};

std::optional<std::string> RecordedRequest::Header(const std::string& name) const {
  // If a header was sent more than once, the first one is returned.
  for (const auto& [key, value] : headers) {
    if (strcasecmp(key.c_str(), name.c_str()) == 0) return value;
  }
  return std::nullopt;
}

BackendServer::BackendServer(BackendServerOptions options) : _options(std::move(options)) {}

BackendServer::~BackendServer() { Stop(); }

std::string BackendServer::BaseUri() const {
  return std::string(_options.tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(_port) + "/";
}

void BackendServer::Start() {
  if (_server) return;
  if (_options.tls) {
    _server = std::make_unique<httplib::SSLServer>(_options.tls->certificate.c_str(), _options.tls->privateKey.c_str());
  } else {
    _server = std::make_unique<httplib::Server>();
  }
  if (!_server->is_valid()) {
    // Dropping the server lets a later Start try again; otherwise the check at the top would take
    // it for running.
    _server.reset();
    throw std::runtime_error("The backend server could not load its TLS files");
  }
  auto handler = [this](const httplib::Request& in, httplib::Response& out) {
    RecordedRequest request;
    request.method = in.method;
    request.path = in.path.starts_with("/") ? in.path.substr(1) : in.path;
    if (auto at = in.target.find('?'); at != std::string::npos) request.query = in.target.substr(at + 1);
    for (const auto& [name, value] : in.headers) {
      // httplib adds these four entries itself to describe the connection; the client did not send
      // them.
      if (name != "REMOTE_ADDR" && name != "REMOTE_PORT" && name != "LOCAL_ADDR" && name != "LOCAL_PORT") {
        request.headers.emplace_back(name, value);
      }
    }
    request.body = in.body;
    {
      // Recording comes before answering, so refused, held and dropped requests are listed too.
      // The lock must be released before Answer, which takes the same non-recursive mutex.
      std::lock_guard lock(_lock);
      _requests.push_back(request);
    }
    Reply reply = Answer(request);
    if (reply.hold) {
      std::unique_lock lock(_lock);
      // A request waits for a release that comes after this point. If it reads generation 4, the
      // next ReleaseHeld makes it 5 and lets it go, while a request arriving later reads 5 and
      // waits for 6. The comparison also guards against spurious wake-ups.
      std::uint64_t generation = _releaseGeneration;
      ++_held;
      _released.wait(lock, [&] { return _stopping || _releaseGeneration != generation; });
      --_held;
    }
    // Runs after the hold, so the delay counts from the release.
    if (reply.delay.count() > 0) std::this_thread::sleep_for(reply.delay);
    out.status = reply.status;
    if (reply.location) out.set_header("Location", *reply.location);
    if (reply.drop) {
      // Announce a body and close before sending it: the client sees the connection end.
      out.set_content_provider(1024, JSON, [](size_t, size_t, httplib::DataSink&) { return false; });
      return;
    }
    if (reply.gzip) {
      out.set_header("Content-Encoding", "gzip");
      out.set_content(Gzip(reply.body), "application/octet-stream");
    } else {
      out.set_content(reply.body, JSON);
    }
  };
  // Matches every path, so unknown ones are recorded as well and get their 404 from AnswerCall.
  const std::string pattern = "/(.*)";
  _server->Get(pattern, handler);
  _server->Post(pattern, handler);
  _server->Put(pattern, handler);
  _server->Delete(pattern, handler);
  _server->Patch(pattern, handler);

  // Both ways of binding end in a port number or -1, so one check below covers them. Binding on
  // the caller's thread lets Start throw on failure and makes the port known before it returns.
  _port = _options.port == 0 ? _server->bind_to_any_port("127.0.0.1")
                             : (_server->bind_to_port("127.0.0.1", _options.port) ? _options.port : -1);
  if (_port <= 0) {
    _server.reset();
    throw std::runtime_error("The backend server could not bind 127.0.0.1");
  }
  _thread = std::thread([this] { _server->listen_after_bind(); });
  // The socket already listens; wait for the accept loop so Stop() never races it.
  while (!_server->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void BackendServer::ReleaseHeld() {
  std::lock_guard lock(_lock);
  ++_releaseGeneration;
  _released.notify_all();
}

int BackendServer::HeldCount() const {
  std::lock_guard lock(_lock);
  return _held;
}

void BackendServer::Stop() {
  if (!_server) return;
  {
    // Held handlers must be woken before the join: each occupies a worker that the server waits
    // for, so the join would never return. A handler sleeping through a delay is not woken, and
    // Stop waits for it.
    std::lock_guard lock(_lock);
    _stopping = true;
    _released.notify_all();
  }
  _server->stop();
  if (_thread.joinable()) _thread.join();
  // Destroyed only after the join, because the thread runs inside this object.
  _server.reset();
}

std::vector<RecordedRequest> BackendServer::Requests() const {
  std::lock_guard lock(_lock);
  return _requests;
}

std::vector<RecordedRequest> BackendServer::RequestsTo(const std::string& path) const {
  std::lock_guard lock(_lock);
  std::vector<RecordedRequest> matching;
  for (const auto& request : _requests) {
    if (request.path == path) matching.push_back(request);
  }
  return matching;
}

void BackendServer::ClearRequests() {
  std::lock_guard lock(_lock);
  _requests.clear();
}

void BackendServer::SetFault(const std::string& path, PathFault fault) {
  std::lock_guard lock(_lock);
  // Replaces any fault already set for the path, along with its remaining count.
  _faults[path] = std::move(fault);
}

void BackendServer::ClearFaults() {
  std::lock_guard lock(_lock);
  _faults.clear();
}

void BackendServer::SetCampaign(std::optional<nlohmann::json> campaign) {
  std::lock_guard lock(_lock);
  _options.campaign = std::move(campaign);
}

void BackendServer::SetRemoteConfigFile(std::optional<std::filesystem::path> file) {
  std::lock_guard lock(_lock);
  _options.remoteConfigFile = std::move(file);
}

std::optional<PathFault> BackendServer::TakeFault(const std::string& path) {
  std::lock_guard lock(_lock);
  auto found = _faults.find(path);
  if (found == _faults.end()) return std::nullopt;
  // Copied before the erase below destroys the entry. With times = 2, the first request leaves 1,
  // the second reaches 0 and removes the fault, and the third is answered normally; -1 is never
  // counted down.
  PathFault fault = found->second;
  if (found->second.times > 0 && --found->second.times == 0) _faults.erase(found);
  return fault;
}

BackendServer::Reply BackendServer::Answer(const RecordedRequest& request) {
  // Checked before TakeFault, so a refused request does not use up a fault. The token is not
  // changed after construction and is therefore read without the lock.
  if (!_options.expectedToken.empty()) {
    auto authorization = request.Header("Authorization");
    if (!authorization || *authorization != "Bearer " + _options.expectedToken) {
      return {401, ErrorJson("Unauthorized")};
    }
  }

  std::optional<PathFault> fault = TakeFault(request.path);
  // True when the fault asks for a hold and nothing else. A new field in PathFault that shapes the
  // reply has to be added to this condition.
  bool holdOnly = fault && fault->hold && !fault->status && !fault->dropConnection && !fault->errorMessage &&
                  !fault->body && !fault->gzip && !fault->redirectTo && !fault->bodyBytes && fault->delay.count() == 0;
  if (holdOnly) {
    // Held, then answered as the call would be.
    Reply reply = AnswerCall(request);
    reply.hold = true;
    return reply;
  }
  // The reply is built from the fault alone: one with just a delay answers 200 with "{}", whatever
  // the path. Later assignments win, so an explicit status replaces the 302 but keeps the
  // Location, and body beats errorMessage, which beats bodyBytes.
  if (fault) {
    Reply reply;
    reply.delay = fault->delay;
    reply.drop = fault->dropConnection;
    reply.gzip = fault->gzip;
    reply.hold = fault->hold;
    if (fault->redirectTo) {
      reply.status = 302;
      reply.location = fault->redirectTo;
    }
    // The two quotes count towards the size: 10 gives eight letters and the quotes. Sizes below 2
    // still give the bare quotes.
    if (fault->bodyBytes)
      reply.body = "\"" + std::string(*fault->bodyBytes > 2 ? *fault->bodyBytes - 2 : 0, 'x') + "\"";
    if (fault->status) reply.status = *fault->status;
    if (fault->errorMessage) reply.body = ErrorJson(*fault->errorMessage);
    if (fault->body) reply.body = *fault->body;
    return reply;
  }
  return AnswerCall(request);
}

BackendServer::Reply BackendServer::AnswerCall(const RecordedRequest& request) {
  const std::string& path = request.path;
  const std::string& method = request.method;
  auto only = [&method](const char* expected) { return method == expected; };
  if (path == "nexum/api/sessions" || path == "nexum/api/event/new" || path == "nexum/api/user/private-data-consent" ||
      path == "app/sdk/device-tokens") {
    if (!only("POST")) return {405, ErrorJson("Method not allowed")};
    return {200, "{}"};
  }
  if (path == "nexum/api/user/feature/all") {
    if (!only("GET")) return {405, ErrorJson("Method not allowed")};
    return {200, R"({"result":[]})"};
  }
  if (path == "app/sdk/remote-config") {
    if (!only("GET")) return {405, ErrorJson("Method not allowed")};
    std::optional<std::filesystem::path> file;
    {
      // Only the path is copied under the lock, so reading the file does not block other requests.
      // The file is read anew each time, and edits to it show without a restart.
      std::lock_guard lock(_lock);
      file = _options.remoteConfigFile;
    }
    if (!file) return {200, "[]"};
    std::ifstream in(*file, std::ios::binary);
    if (!in) return {500, ErrorJson("Remote configuration file is missing")};
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // With exceptions turned off, malformed text yields a discarded value, which must be tested
    // for.
    auto parsed = nlohmann::json::parse(text, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_array())
      return {500, ErrorJson("Remote configuration file is not an array")};
    return {200, parsed.dump()};
  }
  if (path == "nexum/api/campaign/get") {
    if (!only("POST")) return {405, ErrorJson("Method not allowed")};
    // Held until the reply is built, since SetCampaign may replace the campaign from another
    // thread.
    std::lock_guard lock(_lock);
    if (!_options.campaign) return {200, "{}"};
    return {200, nlohmann::json{{"result", *_options.campaign}}.dump()};
  }
  if (path == "report/content/events") {
    if (!only("POST")) return {405, ErrorJson("Method not allowed")};
    auto body = nlohmann::json::parse(request.body, nullptr, false);
    // The order matters: the value must be known to be an object holding "events" before it is
    // indexed. The events themselves are not examined.
    if (body.is_discarded() || !body.is_object() || !body.contains("events") || !body["events"].is_array()) {
      return {400, ErrorJson("Expected a JSON object with an \"events\" array")};
    }
    return {200, "{}"};
  }
  return {404, ErrorJson("Not found")};
}

}  // namespace Tools
