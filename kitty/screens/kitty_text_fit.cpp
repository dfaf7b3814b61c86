#include "kitty/screens/kitty_text_fit.h"

#include <algorithm>

#include "engine/scene/node.h"

namespace Lumivar {

bool KittyTextFit::Fits(const Engine::Text& text) {
  const Engine::Vec2 box = text.GetNode()->Rect().Size();
  const auto lines = text.LayoutLines();
  // A line takes about 1.2 times the size (the face's line skip); lines never run wider than
  // the box (a long word is broken), so the height decides.
  const float height = static_cast<float>(lines.size()) * text.fontSize * 1.2f * text.lineSpacing;
  return height <= box.y + 0.5f;
}

bool KittyTextFit::Fit(Engine::Text& text) {
  auto* fit = text.GetNode()->GetComponent<KittyTextFit>();
  if (!fit) fit = &text.GetNode()->AddComponent<KittyTextFit>();
  if (fit->authoredSize <= 0) fit->authoredSize = text.fontSize;
  text.fontSize = fit->authoredSize;
  constexpr float STEP = 2;
  while (!Fits(text) && text.fontSize - STEP >= MIN_SIZE) text.fontSize -= STEP;
  return Fits(text);
}

}  // namespace Lumivar
