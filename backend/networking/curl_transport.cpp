/*
 * Sends an HTTP request through libcurl and returns the final status, headers and body. Send packs
 * copies of its inputs into a PerformCall for the blocking pool; Perform sets up the handle, and
 * libcurl calls OnHeader, OnBody and OnProgress while the transfer runs. They share one Exchange
 * with Perform: a callback can stop a transfer only through its return value, so OnBody leaves a
 * flag there that tells Perform why it stopped.
 */
#include "backend/networking/curl_transport.h"

#include <curl/curl.h>

#include <memory>
#include <stdexcept>

#include "backend/networking/network_errors.h"

namespace Tavrin::Networking {
namespace {

void EnsureCurlInitialised() {
  // The static is initialised once, with concurrent first callers waiting for it. A failure is
  // remembered too, so later sends throw as well.
  static const bool initialised = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
  if (!initialised) throw HttpRequestError("The HTTP transport could not be initialised", false);
}

struct EasyDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct ListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// Lives on Perform's stack, which is enough because the callbacks run only inside
// curl_easy_perform. Perform fills it by position, so the field order matters.
struct Exchange {
  CURL* handle = nullptr;
  const Core::CancellationToken* token = nullptr;
  HttpResponseMessage response;
  bool bodySkipped = false;
  std::size_t maxReplyBytes = TransportSettings::DEFAULT_MAX_REPLY_BYTES;
  bool tooLarge = false;
};

bool IsSuccess(long code) { return code >= 200 && code <= 299; }

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto* exchange = static_cast<Exchange*>(user);
  // The data is not null-terminated; its length is size * count.
  std::string_view line(data, size * count);
  if (line.starts_with("HTTP/")) {
    // A new response begins (after a redirect or an interim 1xx): forget the previous one.
    exchange->response.headers.Clear();
    exchange->response.body.clear();
    return size * count;
  }
  auto colon = line.find(':');
  // The blank line that ends the headers has no colon and is passed over, but its length must
  // still be returned, since any other count makes libcurl abort.
  if (colon != std::string_view::npos) {
    auto value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    while (!value.empty() && (value.back() == '\r' || value.back() == '\n' || value.back() == ' '))
      value.remove_suffix(1);
    exchange->response.headers.AddWithoutValidation(std::string(line.substr(0, colon)), std::string(value));
  }
  return size * count;
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* exchange = static_cast<Exchange*>(user);
  long code = 0;
  curl_easy_getinfo(exchange->handle, CURLINFO_RESPONSE_CODE, &code);
  // The headers precede the body, so the status is known here. A 3xx passes so that its body
  // cannot abort the exchange before the redirect is followed.
  if (!IsSuccess(code) && !(code >= 300 && code <= 399)) {
    exchange->bodySkipped = true;
    return 0;  // stop here: the body of a failed status is never read
  }
  // libcurl has already decoded these bytes, so the limit applies to the unpacked size. With a
  // limit of 10 and 8 bytes stored, a chunk of 2 is accepted and one of 3 is refused whole.
  if (exchange->response.body.size() + size * count > exchange->maxReplyBytes) {
    exchange->tooLarge = true;
    return 0;
  }
  exchange->response.body.append(data, size * count);
  return size * count;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* exchange = static_cast<Exchange*>(user);
  // A nonzero result makes libcurl abort the transfer. It calls this even while no data moves, so
  // a cancelled token is noticed on a silent connection.
  return exchange->token->IsCancellationRequested() ? 1 : 0;
}

// Time-outs are absent because Perform turns them into OperationCancelledError before asking here.
bool IsConnectionLevel(CURLcode code) {
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
      return true;
    default:
      return false;
  }
}

// A CR or LF would end the header early and turn the rest of the value into further header lines.
void CheckHeaderLine(const std::string& name, const std::string& value) {
  auto hasBreak = [](const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; };
  if (hasBreak(name) || hasBreak(value)) throw std::invalid_argument("Header " + name + " holds a line break");
}

}  // namespace

HttpResponseMessage CurlTransport::Perform(const HttpRequestMessage& request, const Core::CancellationToken& token,
                                           const TransportSettings& settings) {
  EnsureCurlInitialised();
  token.ThrowIfCancellationRequested();
  if (settings.reachable && !settings.reachable()) {
    throw HttpRequestError("An error occurred while sending the request: the device has no network connection", true);
  }

  std::unique_ptr<curl_slist, ListDeleter> headers;
  auto append = [&headers](const std::string& line) {
    // A failed append returns null and leaves the old list intact, still owned by `headers`. After
    // a success the head is usually the same pointer, so it must be released before the reset,
    // which would otherwise free the list just extended.
    curl_slist* next = curl_slist_append(headers.get(), line.c_str());
    if (!next) throw std::bad_alloc();
    headers.release();
    headers.reset(next);
  };
  for (const auto& [name, value] : request.headers.Items()) {
    CheckHeaderLine(name, value);
    // libcurl takes "Name:" as an order to leave the header out; "Name;" sends it with an empty
    // value.
    append(value.empty() ? name + ";" : name + ": " + value);
  }
  if (request.content) {
    CheckHeaderLine("Content-Type", request.content->mediaType);
    append("Content-Type: " + request.content->mediaType);
  }
  append("Expect:");  // no 100-continue round trip for small bodies

  std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
  if (!easy) throw HttpRequestError("The HTTP transport could not create a session", false);
  CURL* handle = easy.get();
  Exchange exchange{handle, &token, {}, false, settings.maxReplyBytes, false};
  char errorText[CURL_ERROR_SIZE] = {0};

  curl_easy_setopt(handle, CURLOPT_URL, request.uri.c_str());
  // Keeps libcurl from using signals for its time-outs, which does not suit a process with several
  // threads.
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorText);
  // libcurl keeps the pointer without copying the list. `headers` is declared before `easy`, so it
  // is destroyed after the handle that uses it.
  curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(handle, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
  // A redirect never downgrades: from https only https is followed.
  bool secure = request.uri.size() >= 6 && curl_strnequal(request.uri.c_str(), "https:", 6);
  curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(settings.connectTimeout.count() * 1000));
  // Together with the next option this ends a transfer that stays below 1 byte per second for
  // stallLimit. There is no limit on the total time, so a slow but steady reply may finish.
  curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, static_cast<long>(settings.stallLimit.count()));
  // Refuses a reply whose declared size is over the limit. OnBody still has to count, since a
  // reply may declare no size or grow when decoded.
  curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(settings.maxReplyBytes));
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
  if (settings.caFile) curl_easy_setopt(handle, CURLOPT_CAINFO, settings.caFile->c_str());
  if (settings.proxy) {
    curl_easy_setopt(handle, CURLOPT_PROXY, settings.proxy->c_str());
  } else {
    // Without this libcurl would pick a proxy from the environment on its own.
    curl_easy_setopt(handle, CURLOPT_PROXY, "");
    curl_easy_setopt(handle, CURLOPT_NOPROXY, "*");
  }
  curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(handle, CURLOPT_HEADERDATA, &exchange);
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &exchange);
  // libcurl calls the progress function only when this is 0; without it a running send would not
  // see its token cancelled.
  curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &exchange);

  const std::string& method = request.method;
  if (method == "POST" || method == "PUT" || request.content) {
    const std::string& body = request.content ? request.content->bytes : std::string();
    // The size must be set before COPYPOSTFIELDS, which copies at once and would otherwise stop at
    // the first zero byte. A POST or PUT without content sends a body of size 0.
    curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(handle, CURLOPT_COPYPOSTFIELDS, body.c_str());
    // Setting post fields makes the request a POST, so another method, even a GET with content,
    // has to replace the method name.
    if (method != "POST") curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, method.c_str());
  } else if (method == "HEAD") {
    // Setting only the method name to HEAD would leave libcurl waiting for the body that
    // Content-Length announces.
    curl_easy_setopt(handle, CURLOPT_NOBODY, 1L);
  } else if (method != "GET") {
    curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, method.c_str());
  }

  CURLcode result = curl_easy_perform(handle);
  // Either refusal in OnBody surfaces as a write error. A skipped body is a normal outcome whose
  // status goes back to the caller; an oversized one stays an error and throws below.
  if (result == CURLE_WRITE_ERROR && exchange.bodySkipped) result = CURLE_OK;
  if (exchange.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
    throw HttpRequestError("The reply is larger than the limit of " + std::to_string(settings.maxReplyBytes) + " bytes",
                           false);
  }
  if (result == CURLE_UNSUPPORTED_PROTOCOL && secure) {
    throw HttpRequestError("A redirect from https to another protocol was refused: " +
                               std::string(errorText[0] ? errorText : curl_easy_strerror(result)),
                           false);
  }
  if (result != CURLE_OK) {
    std::string message = errorText[0] ? errorText : curl_easy_strerror(result);
    // Of the callbacks, OnProgress is the one that aborts this way, and only for a cancelled
    // token.
    if (result == CURLE_ABORTED_BY_CALLBACK) throw Core::OperationCancelledError();
    if (result == CURLE_OPERATION_TIMEDOUT) throw Core::OperationCancelledError("The send timed out: " + message);
    throw HttpRequestError("An error occurred while sending the request: " + message, IsConnectionLevel(result));
  }
  long code = 0;
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &code);
  exchange.response.statusCode = static_cast<int>(code);
  // A 3xx that was not followed may have stored a body in OnBody; it is dropped here so that it
  // matches other failed replies.
  if (!exchange.response.IsSuccessStatusCode()) exchange.response.body.clear();
  // A member of a local is not moved implicitly on return; without std::move the whole body would
  // be copied.
  return std::move(exchange.response);
}

namespace {

// The blocking call handed to the pool; a named functor keeps lambdas out of the coroutine.
struct PerformCall {
  // Held by value, so the pool thread does not depend on the transport or the coroutine's
  // arguments staying alive.
  HttpRequestMessage request;
  Core::CancellationToken token;
  TransportSettings settings;
  HttpResponseMessage operator()() const { return CurlTransport::Perform(request, token, settings); }
};

}  // namespace

Core::Task<HttpResponseMessage> CurlTransport::Send(HttpRequestMessage request, Core::CancellationToken token) {
  // The token is copied, not moved, because the next line uses it again: the copy in the call
  // stops a running transfer, the other goes to RunBlockingCancellable.
  PerformCall call{std::move(request), token, _settings};
  co_return co_await Core::Async::RunBlockingCancellable(std::move(call), token);
}

}  // namespace Tavrin::Networking
