// UIKittyProgressPopUp: opened from the progress bar during a Kitty level. The bottle shows
// the milk of the levels done today (4 units a level) and the kitty's mood follows it: the
// first entry of `animations` whose range holds the count gives its looping animation and
// the sound played once. OK closes it (kitty off, sound stopped).
#pragma once

#include <vector>

#include "kitty/screens/ui_kitty_pop_up.h"
#include "presentation/board/ui_flask.h"
#include "sound/sound_handler.h"

namespace Lumivar {

class KittyQuestController;

class UIKittyProgressPopUp : public UIKittyPopUp {
 public:
  static constexpr int FILLING_BOTTLE_SERVICE_ID = -5;

  struct AnimationData {
    int min = 0, max = 0;  // DisplayRange
    std::string Animation;
    std::string SoundKey;
  };

  std::vector<AnimationData> animations;
  Engine::Handle<Engine::SkeletonAnimation> kittySkeleton;
  Engine::Handle<UIFlask> bottleFlask;
  Engine::Handle<Engine::Node> flaskLayer;
  KittyQuestController* kittyQuestController = nullptr;

  void Initialize(KittyQuestController& controller) { kittyQuestController = &controller; }
  void Show() override;
  void OnOkButtonClicked() override;
  const char* PopUpName() const override { return "progress"; }
  Engine::SkeletonAnimation* ShownKitty() const override { return ActiveKitty(kittySkeleton); }
  std::string TypeName() const override { return "UIKittyProgressPopUp"; }

  // The entry for k levels done; nullptr when no range holds it.
  const AnimationData* EntryFor(int levelsDone) const;

 private:
  FlaskPtr bottle;
  SoundHandlerPtr soundHandler;
};

}  // namespace Lumivar
