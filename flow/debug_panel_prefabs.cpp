/*
 * Builds the debug panel's nodes in code under a given canvas: a hidden tap square, a shade, and a
 * panel with its text lines and a close button. While building, it stores handles to the parts in
 * the DebugView, which attaches its click handlers to them later, in DebugView::Initialize. The
 * view is returned hidden.
 */
#include "flow/debug_panel_prefabs.h"

#include <string>

#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "presentation/prefab_kit.h"

namespace Lumivar::Prefabs {

using Engine::Color;
using Engine::Node;

DebugView& CreateDebugPanel(Node& canvas, Engine::IPreferences& preferences) {
  // Three quick taps in the top-left corner open the panel (development builds).
  Node& area = canvas.AddChild("DebugTapArea");
  area.Rect().SetFixed({0, 1}, {140, 140}, {70, -70});
  Picture(area, nullptr, Color::Clear());
  auto& tapArea = area.AddComponent<Engine::Button>();
  tapArea.transition = Engine::Button::Transition::None;

  // A sibling of the tap area, not its parent, so hiding the panel leaves the area in place to
  // open it again.
  Node& root = Stretched(canvas, "Debug");
  root.AddComponent<Engine::CanvasGroup>();
  // The view keeps a reference to the preferences, so they must outlive it.
  auto& view = root.AddComponent<DebugView>(preferences);
  view.hiddenTapArea = Engine::HandleOf(tapArea);
  Picture(Stretched(root, "Shade"), nullptr, Theme::SHADE);
  Node& panel = root.AddChild("Panel");
  panel.Rect().SetFixed({0.5f, 0.5f}, {860, 760});
  Picture(panel, "panel_rounded").type = Engine::Image::Type::Sliced;
  struct Line {
    const char* name;
    const char* text;
    float y, size;
  } lines[] = {{"Title", "Debug", -90, 64},
               {"ServerLabel", "Server (tap to change)", -220, 40},
               {"Server", "", -300, 56},
               {"State", "", -430, 40}};
  for (const Line& line : lines) {
    Node& node = panel.AddChild(line.name);
    // Anchored to the panel's top edge, so a more negative y lies lower: -90 is the title and -430
    // the state line.
    node.Rect().SetFixed({0.5f, 1}, {760, 90}, {0, line.y});
    auto& text = Label(node, line.text, line.size, Theme::TEXT_DARK, line.size > 50);
    // Compared as a std::string because == on two const char* would compare addresses.
    if (std::string(line.name) == "Server") {
      view.currentServerText = Engine::HandleOf(text);
      // The name itself is the button.
      text.raycastTarget = true;
      view.nextServerButton = Engine::HandleOf(node.AddComponent<Engine::Button>());
    }
    if (std::string(line.name) == "State") view.stateText = Engine::HandleOf(text);
  }
  Node& close = panel.AddChild("Close");
  close.Rect().SetFixed({0.5f, 0}, {420, 140}, {0, 110});
  Picture(close, "button_rounded").type = Engine::Image::Type::Sliced;
  view.closeButton = Engine::HandleOf(close.AddComponent<Engine::Button>());
  Label(Stretched(close, "Text"), "Close", 52, Theme::TEXT_DARK);
  // The panel has no opening button of its own in this layout.
  view.SetShownImmediately(false);
  return view;
}

}  // namespace Lumivar::Prefabs
