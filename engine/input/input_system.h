// InputSystem: turns the platform's pointer and key events into taps on the canvas and key
// events for desktop shortcuts. One per scene (Scene::System<InputSystem>()).
//
// Pointer rules:
// - A press hit-tests the canvas from the topmost graphic down (reverse drawing order). Only
//   graphics with raycastTarget on, inside every enclosing mask, and not under a canvas group
//   that is non-interactable or does not block hit-tests take part. The first graphic hit
//   takes the press — it blocks what lies beneath — and the press goes to the nearest pointer
//   handler at or above its node.
// - The release goes to the handler that took the press; a click follows when the release
//   hits the same handler. Moving while pressed sends drags to it.
// - A handler destroyed while pressed is forgotten.
// - A wheel turn goes to the nearest scroll handler at or above the topmost graphic under the
//   pointer; a graphic with none there (a pop-up over the list) takes the turn and nothing moves.
// - Nothing outside the canvas is hit: the bars of a letterboxed window take no press or turn.
#pragma once

#include <cstdint>
#include <vector>

#include "common/event.h"
#include "engine/render/platform.h"
#include "engine/scene/handle.h"
#include "engine/scene/scene.h"
#include "engine/ui/pointer_handler.h"

namespace Engine {

class Graphic;

// Keys read by meaning. A phone's back button arrives as a key of its own; the input system
// hands it on as Escape, the desktop's back, so every screen that goes back on one does on both.
inline constexpr std::int32_t KEY_ESCAPE = 27;        // SDLK_ESCAPE
inline constexpr std::int32_t KEY_BACK = 0x4000010E;  // SDLK_AC_BACK

struct KeyEvent {
  std::int32_t key = 0;  // SDL keycode (never KEY_BACK: see above)
  std::uint16_t mods = 0;
  bool down = true;
};

class InputSystem : public ISceneSystem {
 public:
  explicit InputSystem(Scene& scene) : scene_(scene) {}

  // Pointer coordinates of the event are window pixels of a window this size.
  void HandleEvent(const PlatformEvent& event, int windowWidth, int windowHeight);
  // Same, with canvas coordinates already.
  void PointerDown(Vec2 canvasPoint);
  void PointerMove(Vec2 canvasPoint);
  void PointerUp(Vec2 canvasPoint);
  // `notches` as the platform reports them (y > 0 away from the player).
  void Scroll(Vec2 canvasPoint, Vec2 notches);

  // Every hit-testable graphic under the point, topmost first.
  std::vector<Graphic*> RaycastAll(Vec2 canvasPoint) const;
  // The handler a press at the point would go to (nullptr when none).
  IPointerHandler* HandlerAt(Vec2 canvasPoint) const;
  bool IsPressed() const { return pressed_; }

  Common::Event<const KeyEvent&> OnKey;

  void Update(Scene&) override {}
  void OnNodeDestroyed(Node& node) override;

 private:
  Scene& scene_;
  bool pressed_ = false;
  IPointerHandler* pressHandler_ = nullptr;
  Node* pressNode_ = nullptr;
  PointerEventData data_;
};

}  // namespace Engine
