// LocalizedTextFont: gives the text on its node the current language's font, once the manager
// is ready and again whenever the font changes while the component is enabled.
#pragma once

#include "common/event.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/ui/text.h"

namespace Lumivar {

class LocalizedTextFont : public Engine::Component {
 public:
  void OnStart() override;
  void OnEnabled() override;
  void OnDisabled() override;
  std::string TypeName() const override { return "LocalizedTextFont"; }

 private:
  void Apply(const Engine::FontPtr& font);
  Engine::Routine ApplyWhenReady();

  Engine::Handle<Engine::Text> text_;
  Common::Subscription fontSubscription_;
};

}  // namespace Lumivar
