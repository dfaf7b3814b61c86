// NetworkResponse<T>: the outcome of a safe send — successful with its data, or failed with the
// status class (and the HTTP status code when the server answered).
#pragma once

#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "backend/networking/network_response_status.h"

namespace Tavrin::Networking {

// The outcome class of an error, tested in this order: a connection-level HTTP-layer error,
// another HTTP-layer error, a cancellation (time-outs included), anything else.
NetworkResponseStatus ClassifyError(std::exception_ptr error);
std::string ErrorMessage(std::exception_ptr error);

template <class T>
class INetworkResponse {
 public:
  virtual ~INetworkResponse() = default;
  virtual int StatusCode() const = 0;
  virtual bool IsSuccessful() const = 0;
  virtual NetworkResponseStatus ResponseStatus() const = 0;
  virtual const std::optional<T>& Data() const = 0;
};

template <class T>
class NetworkResponse final : public INetworkResponse<T> {
 public:
  // A failure without details; the task machinery needs a default.
  NetworkResponse() : NetworkResponse(NetworkResponseStatus::GeneralError) {}

  static NetworkResponse FromData(T data) {
    NetworkResponse response(NetworkResponseStatus::Success);
    response._data = std::move(data);
    response._isSuccessful = true;
    return response;
  }
  static NetworkResponse FromStatusCode(int statusCode) {
    auto status = statusCode >= 400 && statusCode <= 499   ? NetworkResponseStatus::ClientError
                  : statusCode >= 500 && statusCode <= 599 ? NetworkResponseStatus::ServerError
                                                           : NetworkResponseStatus::GeneralError;
    NetworkResponse response(status);
    response._statusCode = statusCode;
    return response;
  }
  static NetworkResponse FromError(std::exception_ptr error) {
    NetworkResponse response(ClassifyError(error));
    response._errorMessage = ErrorMessage(error);
    return response;
  }
  static NetworkResponse FromStatus(NetworkResponseStatus status) { return NetworkResponse(status); }

  int StatusCode() const override { return _statusCode; }
  bool IsSuccessful() const override { return _isSuccessful; }
  NetworkResponseStatus ResponseStatus() const override { return _responseStatus; }
  const std::optional<T>& Data() const override { return _data; }
  // The failure's message, for callers that log it (empty unless made from an error).
  const std::string& ErrorText() const { return _errorMessage; }

 private:
  explicit NetworkResponse(NetworkResponseStatus status) : _responseStatus(status) {}

  int _statusCode = 0;
  bool _isSuccessful = false;
  NetworkResponseStatus _responseStatus;
  std::optional<T> _data;
  std::string _errorMessage;
};

}  // namespace Tavrin::Networking
