// UIWaterLine: the stream of liquid between a pouring flask's mouth and the receiver's surface,
// drawn by the line renderer on the same node. It starts disabled; Disable() also forgets the
// points so a stream never hangs on to a flask that has gone.
#pragma once

#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/ui/line_renderer.h"

namespace Lumivar {

class UIWaterLine : public Engine::Component {
 public:
  Engine::Handle<Engine::LineRenderer> line;

  void SetPoints(std::vector<Engine::Handle<Engine::Node>> points);
  void Enable();
  void Disable();
  void SetColor(Engine::Color color);
  bool IsEnabled() const;

  void OnCreated() override;
  std::string TypeName() const override { return "UIWaterLine"; }
};

}  // namespace Lumivar
