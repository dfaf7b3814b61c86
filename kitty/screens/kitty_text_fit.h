// KittyTextFit: keeps a translated text of a Kitty view inside its box. A text whose lines
// would overflow its rectangle at the authored size is drawn smaller, step by step, down to
// MIN_SIZE; the authored size is kept on the node (KittyTextFit::Authored) so a shorter text
// later grows back.
#pragma once

#include "engine/scene/component.h"
#include "engine/ui/text.h"

namespace Lumivar {

class KittyTextFit : public Engine::Component {
 public:
  static constexpr float MIN_SIZE = 24;
  float authoredSize = 0;

  // Fits the text to its rectangle; true when it fits at MIN_SIZE or above.
  static bool Fit(Engine::Text& text);
  // Whether the text's lines fit its rectangle at its current size.
  static bool Fits(const Engine::Text& text);
  std::string TypeName() const override { return "KittyTextFit"; }
};

}  // namespace Lumivar
