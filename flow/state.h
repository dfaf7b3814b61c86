// IState<TState>: one state of a state machine, known by its key. Entering shows it, exiting
// hides it, reloading does both in turn.
#pragma once

namespace Lumivar {

template <class TState>
class IState {
 public:
  virtual ~IState() = default;
  virtual TState State() const = 0;
  virtual void Enter() = 0;
  virtual void Exit() = 0;
  virtual void Reload() = 0;
};

}  // namespace Lumivar
