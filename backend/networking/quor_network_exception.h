// QuorNetworkException: an error reply of the backend (a JSON object with an "error" member).
// The message is the member's text, or absent when the member was not text.
#pragma once

#include <exception>
#include <optional>
#include <stdexcept>
#include <string>

namespace Tavrin::Networking {

class QuorNetworkException : public std::runtime_error {
 public:
  QuorNetworkException() : std::runtime_error("The backend reported an error"), _message(std::nullopt) {}
  explicit QuorNetworkException(std::optional<std::string> message, std::exception_ptr inner = nullptr)
      : std::runtime_error(message.value_or("The backend reported an error")),
        _message(std::move(message)),
        _inner(std::move(inner)) {}

  const std::optional<std::string>& Message() const { return _message; }
  std::exception_ptr InnerException() const { return _inner; }

 private:
  std::optional<std::string> _message;
  std::exception_ptr _inner;
};

}  // namespace Tavrin::Networking
