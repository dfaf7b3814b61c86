// Handle<T>: a non-owning reference to a node or component that turns empty once the object is
// destroyed, so code that outlives its target (a tween, a callback, a view's reference to a
// flask view) never touches freed memory. Between Destroy() and the end of the frame the object
// still exists and the handle still yields it (IsDestroying() tells).
#pragma once

#include <memory>

namespace Engine {

// Shared by an object and its handles; the object resets it in its destructor.
using LifeToken = std::shared_ptr<const bool>;

template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(T* object, const LifeToken& life) : object_(object), life_(life) {}
  template <class U>
  Handle(const Handle<U>& other) : object_(other.object_), life_(other.life_) {}  // NOLINT: upcast

  T* Get() const { return life_.expired() ? nullptr : object_; }
  T* operator->() const { return Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Handle& o) const { return Get() == o.Get(); }
  void Reset() { *this = Handle(); }

 private:
  template <class U>
  friend class Handle;
  T* object_ = nullptr;
  std::weak_ptr<const bool> life_;
};

}  // namespace Engine
