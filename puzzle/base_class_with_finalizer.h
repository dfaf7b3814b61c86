// BaseClassWithFinalizer: common base of the puzzle objects that release their references
// explicitly when their owner replaces them (flasks, levels, undo history).
//
// Contract:
// - Dispose() releases the object once; later calls do nothing.
// - Derived classes override Dispose(bool) to drop their references and then call the base
//   step, which marks the object disposed. A disposed object is not used again.
#pragma once

namespace Lumivar {

class BaseClassWithFinalizer {
 public:
  BaseClassWithFinalizer() = default;
  BaseClassWithFinalizer(const BaseClassWithFinalizer&) = delete;
  BaseClassWithFinalizer& operator=(const BaseClassWithFinalizer&) = delete;
  virtual ~BaseClassWithFinalizer() = default;

  void Dispose() {
    if (isDisposed) return;
    Dispose(true);
    isDisposed = true;
  }

  bool IsDisposed() const { return isDisposed; }

 protected:
  virtual void Dispose(bool /*disposing*/) { isDisposed = true; }

 private:
  bool isDisposed = false;
};

}  // namespace Lumivar
