// Internet reachability as the device reports it. Desktop answers from its network
// interfaces; tests and the automation mode set it by hand.
#pragma once

#include <atomic>

namespace Engine {

enum class NetworkReachability {
  NotReachable = 0,
  ReachableViaCarrierDataNetwork = 1,
  ReachableViaLocalAreaNetwork = 2
};

class IReachability {
 public:
  virtual ~IReachability() = default;
  virtual NetworkReachability Current() const = 0;
};

class ManualReachability final : public IReachability {
 public:
  explicit ManualReachability(NetworkReachability value = NetworkReachability::ReachableViaLocalAreaNetwork)
      : value_(value) {}
  NetworkReachability Current() const override { return value_.load(); }
  void Set(NetworkReachability value) { value_.store(value); }

 private:
  std::atomic<NetworkReachability> value_;
};

}  // namespace Engine
