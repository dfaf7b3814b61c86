// MonoUtils: the game's utility component on the scene object "MonoUtils". It republishes the
// engine's focus notification as a process-wide event, for parts of the SDK that are not
// components themselves (the consent kit).
#pragma once

#include <string>

#include "common/event.h"
#include "engine/scene/component.h"
#include "engine/scene/scene.h"

namespace Tavrin::Core {

class MonoUtils : public Engine::Component {
 public:
  static constexpr const char* OBJECT_NAME = "MonoUtils";

  // Raised each time the application gains focus.
  static inline Common::Event<> OnApplicationFocused;

  // The scene's MonoUtils, made on first use on a node named OBJECT_NAME.
  static MonoUtils& Instance(Engine::Scene& scene) {
    if (Engine::Node* node = scene.Find(OBJECT_NAME)) {
      if (auto* utils = node->GetComponent<MonoUtils>()) return *utils;
      return node->AddComponent<MonoUtils>();
    }
    return scene.CreateNode(OBJECT_NAME).AddComponent<MonoUtils>();
  }

  void OnApplicationFocus(bool focused) override {
    if (focused) OnApplicationFocused.Raise();
  }
  std::string TypeName() const override { return "MonoUtils"; }
};

}  // namespace Tavrin::Core
