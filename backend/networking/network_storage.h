// INetworkStorage: where the persistent request queue keeps its pending requests, head first.
// EnqueueRequest appends at once and calls `completion` once the append is stored; PeekRequest
// reads the head; DequeueRequest removes and returns it. Both give null when empty. All three
// are callable from any thread.
#pragma once

#include <functional>
#include <memory>

#include "backend/networking/network_request.h"

namespace Tavrin::Networking {

class INetworkStorage {
 public:
  using RequestPtr = std::shared_ptr<INetworkRequest>;
  virtual ~INetworkStorage() = default;
  virtual void EnqueueRequest(RequestPtr request, std::function<void()> completion) = 0;
  virtual RequestPtr PeekRequest() = 0;
  virtual RequestPtr DequeueRequest() = 0;
};

}  // namespace Tavrin::Networking
