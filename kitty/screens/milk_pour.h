// MilkPour: one pour between two flask views of a Kitty pop-up — the receiver's model takes
// the giver's top run at once and the giver plays the flask view's own pour animation; the
// callback runs once the giver is back in its place. The pour is forgotten (no callback) when
// the MilkPour is reset or destroyed first, so a pop-up closed mid-pour is never called back.
#pragma once

#include <functional>

#include "common/event.h"
#include "presentation/board/ui_flask.h"

namespace Lumivar {

class MilkPour {
 public:
  // False (and nothing animated) when the receiver cannot take the giver's milk.
  bool Start(UIFlask& from, UIFlask& to, std::function<void()> onEnded);
  void Reset() { returned.Reset(); }
  bool Pending() const { return returned.Active(); }

 private:
  Common::Subscription returned;
};

}  // namespace Lumivar
