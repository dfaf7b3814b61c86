// IStateMachine<T, TState>: a machine over states of type T keyed by TState, of which exactly
// one is current once the first change has been made. States are not owned; they are handed
// around as pointers (nullptr: none).
#pragma once

#include <vector>

#include "common/event.h"

namespace Lumivar {

template <class T, class TState>
class IStateMachine {
 public:
  virtual ~IStateMachine() = default;

  virtual Common::Event<T*>& OnStateChanged() = 0;
  virtual Common::Event<T*>& OnStateReloaded() = 0;
  virtual T* DefaultState() const = 0;
  virtual const std::vector<T*>& States() const = 0;
  virtual T* CurrentState() const = 0;
  virtual T* PreviousState() const = 0;
  virtual void ChangeState(T* state) = 0;
  virtual T* ChangeState(TState state) = 0;
  virtual void ReloadState() = 0;
  virtual void ChangeToPreviousState() = 0;
};

}  // namespace Lumivar
