// Errors of the HTTP layer. HttpRequestError is a failed exchange; when its cause lies at the
// connection level (no network, name resolution, refused or reset connection) ConnectionLevel()
// is true. UnsuccessfulStatusError is a non-2xx answer of a plain send. Cancellation is
// Tavrin::Core::OperationCancelledError; validation failures are std::invalid_argument.
#pragma once

#include <stdexcept>
#include <string>

namespace Tavrin::Networking {

class HttpRequestError : public std::runtime_error {
 public:
  HttpRequestError(const std::string& message, bool connectionLevel)
      : std::runtime_error(message), connectionLevel_(connectionLevel) {}
  bool ConnectionLevel() const { return connectionLevel_; }

 private:
  bool connectionLevel_;
};

class UnsuccessfulStatusError : public HttpRequestError {
 public:
  explicit UnsuccessfulStatusError(int statusCode)
      : HttpRequestError("Response status code does not indicate success: " + std::to_string(statusCode), false),
        statusCode_(statusCode) {}
  int StatusCode() const { return statusCode_; }

 private:
  int statusCode_;
};

// A reply that is not of the requested type, or that could not be parsed.
class DeserializationError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace Tavrin::Networking
