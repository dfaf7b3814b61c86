// INetworkRequest: what to send — server, relative path, method, the two parameter maps and the
// body and reply formats. NetworkRequest is the standard implementation.
//
// Contract:
// - UriParameters always go into the query; Parameters go into the body of POST and PUT and
//   into the query otherwise. Both are absent (null) until something is added.
// - Maps keep insertion order; adding a present name replaces its value in place.
// - Building a request does not change it, so one description may be sent more than once.
// - Prepare() runs just before a request is sent or queued; subclasses may add parameters.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "backend/networking/parameter.h"
#include "backend/networking/serializer.h"

namespace Tavrin::Networking {

class INetworkRequest {
 public:
  virtual ~INetworkRequest() = default;
  virtual const std::optional<std::string>& BaseUri() const = 0;
  virtual const std::optional<std::string>& Path() const = 0;
  virtual const std::optional<std::string>& Method() const = 0;
  virtual const ParameterMap* UriParameters() const = 0;
  virtual const ParameterMap* Parameters() const = 0;
  virtual std::shared_ptr<ISerializer> Serializer() const = 0;
  virtual std::shared_ptr<IDeserializer> Deserializer() const = 0;
  virtual void Prepare() = 0;
};

class NetworkRequest : public INetworkRequest {
 public:
  NetworkRequest() = default;
  NetworkRequest(std::optional<std::string> baseUri, std::optional<std::string> path, std::optional<std::string> method,
                 std::shared_ptr<ISerializer> serializer = nullptr,
                 std::shared_ptr<IDeserializer> deserializer = nullptr);

  const std::optional<std::string>& BaseUri() const override { return _baseUri; }
  const std::optional<std::string>& Path() const override { return _path; }
  const std::optional<std::string>& Method() const override { return _method; }
  const ParameterMap* UriParameters() const override { return _uriParameters ? &*_uriParameters : nullptr; }
  const ParameterMap* Parameters() const override { return _parameters ? &*_parameters : nullptr; }
  std::shared_ptr<ISerializer> Serializer() const override { return _serializer; }
  std::shared_ptr<IDeserializer> Deserializer() const override { return _deserializer; }
  void Prepare() override {}

  NetworkRequest& AddParameter(const std::string& name, Value value);
  NetworkRequest& AddParameter(const Parameter& parameter);
  NetworkRequest& AddParameters(const ParameterMap* parameters);
  NetworkRequest& AddParameters(const ParameterMap& parameters) { return AddParameters(&parameters); }
  // Every key with each of its values; of several values the last one stays.
  NetworkRequest& AddParameters(const NameValueCollection& parameters);
  NetworkRequest& AddUriParameter(const std::string& name, Value value);
  NetworkRequest& AddUriParameters(const ParameterMap* parameters);
  NetworkRequest& AddUriParameters(const ParameterMap& parameters) { return AddUriParameters(&parameters); }

 private:
  std::optional<std::string> _baseUri;
  std::optional<std::string> _path;
  std::optional<std::string> _method;
  std::shared_ptr<ISerializer> _serializer;
  std::shared_ptr<IDeserializer> _deserializer;
  std::optional<ParameterMap> _parameters;
  std::optional<ParameterMap> _uriParameters;
};

}  // namespace Tavrin::Networking
