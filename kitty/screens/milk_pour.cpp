/*
 * Pours by merging the two models first and animating afterwards, then waits for the giver's
 * return on an event shared by all flask views.
 */
#include "kitty/screens/milk_pour.h"

#include "engine/core/log.h"

namespace Lumivar {

bool MilkPour::Start(UIFlask& from, UIFlask& to, std::function<void()> onEnded) {
  returned.Reset();
  if (!from.Flask() || !to.Flask() || !to.Flask()->TryMergeLastSegments(*from.Flask())) {
    Engine::Log::Warning("Kitty pop-up: the milk of flask {} does not fit into flask {}",
                         from.Flask() ? from.Flask()->Id : 0, to.Flask() ? to.Flask()->Id : 0);
    return false;
  }
  UIFlask* giver = &from;
  returned = UIFlask::OnFlaskReturned.Attach([this, giver, done = std::move(onEnded)](UIFlask& flask) {
    if (&flask != giver) return;
    auto callback = done;  // the handler goes with the subscription
    returned.Reset();
    if (callback) callback();
  });
  // Comes after the subscription, so the giver's return cannot go unheard.
  from.MoveWater(to);
  return true;
}

}  // namespace Lumivar
