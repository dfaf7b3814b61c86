// The authored look of the consent screen: a veil over the game that takes every tap, and a
// card in the game's style with the short form (title, two lines, Agree, Read more) or the
// full form (title, the full text, the privacy page link, Agree, No, thanks).
#pragma once

#include "engine/scene/node.h"
#include "monetisation/consent/ui_gdpr_view.h"

namespace Lumivar::Prefabs {

// Built hidden.
UIGdprView& CreateGdprView(Engine::Node& parent);

}  // namespace Lumivar::Prefabs
