/*
 * Passes a component's requests for enabling, routines and removal on to its scene, after checking
 * its own state. The scene is reached through the node, so GetScene and the calls that start or
 * stop routines need an attached component.
 */
#include "engine/scene/component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace Engine {

Component::~Component() = default;

std::string Component::TypeName() const {
  const char* mangled = typeid(*this).name();
  int status = 0;
  // __cxa_demangle allocates with malloc, so the result is released with free.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  return status == 0 && demangled ? std::string(demangled.get()) : std::string(mangled);
}

Scene& Component::GetScene() const { return node_->GetScene(); }

void Component::SetEnabled(bool enabled) {
  enabled_ = enabled;
  // Off a node, only the flag changes.
  if (!node_ || removed_) return;
  bool should = enabled && node_->ActiveInHierarchy();
  // Compares with what was last delivered, so repeating a call causes no second delivery.
  if (should != enabledDelivered_) GetScene().SetDelivered(*this, should);
}

RoutineHandle Component::StartRoutine(Routine routine) { return GetScene().StartRoutine(*this, std::move(routine)); }
void Component::StopRoutine(RoutineHandle handle) { GetScene().StopRoutine(*this, handle); }
void Component::StopAllRoutines() { GetScene().StopRoutines(*this); }
void Component::Destroy() {
  if (!node_ || removed_ || destroying_) return;
  for (const Node* n = node_; n; n = n->Parent())
    if (n->IsDestroying()) return;  // goes with its node anyway
  destroying_ = true;
  GetScene().ScheduleDestroy(*this);
}

bool Component::IsRoutineRunning(RoutineHandle handle) const { return node_ && GetScene().IsRoutineRunning(handle); }

}  // namespace Engine
