// UIWaterLine: the stream of liquid between a pouring flask's mouth and the receiver's surface,
// drawn by the line renderer on the same node. It starts disabled; Disable() also forgets the
// points so a stream never hangs on to a flask that has gone. With the colour-blind aid on, the
// poured run's symbol rides halfway down the stream (UIWaterLineSymbol).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/render/canvas_element.h"
#include "engine/render/sprite.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/ui/line_renderer.h"

namespace Lumivar {

// The symbol on the stream, upright at the middle of the line, placed where the line is when it
// is drawn so it never lags behind the flasks that move its ends. Drawn only while the line
// shows and the aid is on.
class UIWaterLineSymbol : public Engine::CanvasElement {
 public:
  Engine::Handle<Engine::LineRenderer> line;
  Engine::SpritePtr sprite;
  float side = 0;  // canvas units

  // The middle of the line on the canvas; none when the line shows nothing.
  std::optional<Engine::Vec2> Centre() const;
  bool Shown() const;
  void DrawBegin(Engine::DrawContext& context) override;
  std::string TypeName() const override { return "UIWaterLineSymbol"; }
};

class UIWaterLine : public Engine::Component {
 public:
  Engine::Handle<Engine::LineRenderer> line;
  Engine::Handle<UIWaterLineSymbol> symbol;

  void SetPoints(std::vector<Engine::Handle<Engine::Node>> points);
  void Enable();
  void Disable();
  void SetColor(Engine::Color color);
  // The poured run's colour id and the side of its symbol on the canvas.
  void SetSymbol(std::int32_t colorId, float side);
  bool IsEnabled() const;

  void OnCreated() override;
  std::string TypeName() const override { return "UIWaterLine"; }
};

}  // namespace Lumivar
