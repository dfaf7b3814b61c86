// StateMachineBehaviour<T, TState>: the state machine as a scene component, over states that
// implement IState<TState>.
//
// Contract:
// - ChangeState(state) logs "ChangeState to: <state>", exits the current state (if any), makes
//   the old current state the previous one, raises OnStateChanged(new state) and only then
//   enters it. Changing to the state already current exits and re-enters it, and it becomes
//   its own previous state.
// - ChangeState(key) changes to the first state with that key and returns it.
// - ReloadState() reloads the current state, then raises OnStateReloaded(it).
// - ChangeToPreviousState() is ChangeState(PreviousState()).
// - Asking for a state that is not there (no screen for a key, no previous or no current
//   state) logs an error and changes nothing, so the player is never left without a screen.
// - T and TState must be printable through an overload ToString(const T&) found by argument lookup.
#pragma once

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/scene/component.h"
#include "flow/devlog/dev_log.h"
#include "flow/state.h"
#include "flow/state_machine.h"

namespace Lumivar {

template <class T, class TState>
class StateMachineBehaviour : public Engine::Component, public IStateMachine<T, TState> {
 public:
  Common::Event<T*>& OnStateChanged() override { return onStateChanged; }
  Common::Event<T*>& OnStateReloaded() override { return onStateReloaded; }
  T* DefaultState() const override { return defaultState; }
  const std::vector<T*>& States() const override { return states; }
  T* CurrentState() const override { return currentState; }
  T* PreviousState() const override { return previousState; }

  void ChangeState(T* state) override {
    if (!state) {
      Engine::Log::Error("ChangeState to no state: the current state stays");
      return;
    }
    DevLog::Logf(DebugLogType::Game, "ChangeState to: {}", ToString(*state));
    if (currentState) currentState->Exit();
    previousState = currentState;
    currentState = state;
    onStateChanged.Raise(currentState);
    currentState->Enter();
  }

  T* ChangeState(TState key) override {
    for (T* state : states) {
      if (state && state->State() == key) {
        ChangeState(state);
        return state;
      }
    }
    Engine::Log::Error("ChangeState: no state {} in the machine; the current state stays", ToString(key));
    return nullptr;
  }

  void ReloadState() override {
    if (!currentState) {
      Engine::Log::Error("ReloadState: no current state");
      return;
    }
    currentState->Reload();
    onStateReloaded.Raise(currentState);
  }

  void ChangeToPreviousState() override { ChangeState(previousState); }

 protected:
  std::vector<T*> states;
  T* defaultState = nullptr;
  T* currentState = nullptr;
  T* previousState = nullptr;

 private:
  Common::Event<T*> onStateChanged;
  Common::Event<T*> onStateReloaded;
};

}  // namespace Lumivar
