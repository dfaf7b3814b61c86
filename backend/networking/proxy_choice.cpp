/*
 * Decides the proxy for a base address, where an empty result means a direct connection. Off
 * Android, For splits the address with libcurl, takes the first filled variable for its scheme and
 * then lets the exclusion list overrule it. Nothing is cached, so a changed environment or system
 * property takes effect on the next call.
 */
#include "backend/networking/proxy_choice.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <stdexcept>

#include "backend/core/device.h"
#include "backend/core/native_utilities.h"
#ifdef __ANDROID__
#include "backend/core/shim_android.h"
#endif

namespace Tavrin::Networking {
namespace {

std::string Lower(std::string text) {
  // The unsigned char parameter matters: std::tolower is undefined for the negative values a plain
  // char can hold.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

std::string Trim(const std::string& text) {
  auto begin = text.find_first_not_of(" \t");
  if (begin == std::string::npos) return "";
  return text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
}

struct UrlParts {
  std::string scheme;
  std::string host;
};

// An address libcurl cannot parse leaves both parts empty, and For then uses the variables for
// plain http.
UrlParts PartsOf(const std::string& uri) {
  UrlParts parts;
  CURLU* url = curl_url();
  if (!url) return parts;
  if (curl_url_set(url, CURLUPART_URL, uri.c_str(), 0) == CURLUE_OK) {
    char* text = nullptr;
    if (curl_url_get(url, CURLUPART_SCHEME, &text, 0) == CURLUE_OK && text) parts.scheme = Lower(text);
    curl_free(text);
    // Reset so that the second curl_free cannot receive the pointer just freed if the host lookup
    // fails.
    text = nullptr;
    if (curl_url_get(url, CURLUPART_HOST, &text, 0) == CURLUE_OK && text) parts.host = Lower(text);
    curl_free(text);
  }
  curl_url_cleanup(url);
  return parts;
}

std::optional<std::string> FirstOf(const EnvironmentLookup& environment, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    // A variable set to empty text counts as unset, and the search goes on to the next name.
    if (auto value = environment(name); value && !value->empty()) return value;
  }
  return std::nullopt;
}

#ifdef __ANDROID__
std::optional<std::string> AndroidProxy() {
  Native::NativeUtilities::AttachCurrentThread();
  auto* shim = dynamic_cast<Native::ShimAndroid*>(&Native::NativeUtilities::Instance());
  if (!shim) return std::nullopt;
  auto host = shim->SystemProperty("http.proxyHost");
  auto port = shim->SystemProperty("http.proxyPort");
  if (!host || host->empty() || !port || port->empty()) return std::nullopt;
  std::size_t used = 0;
  int number = std::stoi(*port, &used);  // std::invalid_argument when not a number
  // stoi stops at the first non-digit, so "80a" gives 80 with used at 2 of 3 characters and is
  // rejected here. The result is rebuilt from the number, which turns "0080" into "80".
  if (used != port->size() || number < 0 || number > 65535) throw std::invalid_argument("Invalid proxy port " + *port);
  return *host + ":" + std::to_string(number);
}
#endif

}  // namespace

bool ProxyChoice::Bypasses(const std::string& noProxy, const std::string& host) {
  std::string target = Lower(host);
  // An IPv6 host comes in brackets, as in "[::1]", while list entries may name it bare as "::1".
  if (target.size() > 2 && target.front() == '[' && target.back() == ']') target = target.substr(1, target.size() - 2);
  std::size_t start = 0;
  // The loop also runs with start at the very end, where it finds one empty entry and skips it; an
  // empty list therefore bypasses nothing.
  while (start <= noProxy.size()) {
    auto end = noProxy.find(',', start);
    if (end == std::string::npos) end = noProxy.size();
    std::string entry = Lower(Trim(noProxy.substr(start, end - start)));
    start = end + 1;
    if (entry.empty()) continue;
    if (entry == "*") return true;
    // With the dot gone, ".b.example" matches b.example itself as well as its subdomains.
    if (entry.front() == '.') entry.erase(0, 1);
    if (target == entry) return true;
    // The dot put in front keeps the match on a label boundary: "b.example" covers a.b.example but
    // not ab.example.
    if (target.size() > entry.size() && target.ends_with("." + entry)) return true;
  }
  return false;
}

std::optional<std::string> ProxyChoice::For(const std::string& baseUri, bool useProxyWorkaround,
                                            const EnvironmentLookup& environment) {
  if (!useProxyWorkaround) return std::nullopt;
#ifdef __ANDROID__
  (void)baseUri;
  (void)environment;
  return AndroidProxy();
#else
  auto parts = PartsOf(baseUri);
  // Upper-case HTTP_PROXY is left out, as in curl itself, because a CGI server fills that name
  // from a request's Proxy header.
  std::optional<std::string> proxy =
      parts.scheme == "https" ? FirstOf(environment, {"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
                              : FirstOf(environment, {"http_proxy", "all_proxy", "ALL_PROXY"});
  if (!proxy) return std::nullopt;
  if (auto noProxy = FirstOf(environment, {"no_proxy", "NO_PROXY"}); noProxy && Bypasses(*noProxy, parts.host)) {
    return std::nullopt;
  }
  return proxy;
#endif
}

}  // namespace Tavrin::Networking
