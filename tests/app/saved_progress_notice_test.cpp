// A damaged save that cost progress is told to the player once, in their language, with the
// message pop-up: drawn over the game after start-up, and only once no consent form hides it.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/node.h"
#include "presentation/ui_pop_up_view.h"
#include "tests/app/game_fixture.h"

namespace Lumivar::TestGame {
namespace {

class SavedProgressNotice : public GameFixture {
 protected:
  SavedProgressNotice() : GameFixture(540, 960) {}

  std::string Message() {
    const UIPopUpView* popUp = game.popUpView;
    return popUp && popUp->IsShown() && popUp->messageText ? popUp->messageText->text : std::string("<none>");
  }
  // Share of the message card's pixels that are the card's white, as drawn now.
  double CardWhite() {
    platform->drawEveryFrame = true;
    platform->Render(scene);
    platform->drawEveryFrame = false;
    const Engine::Rect r = game.popUpView->GetNode()->Find("Panel")->Rect().WorldRect();
    const float scale = static_cast<float>(platform->Width()) / Engine::RectTransform::CANVAS_WIDTH;
    int white = 0, all = 0;
    for (int y = static_cast<int>((Engine::RectTransform::CANVAS_HEIGHT - r.y - r.height) * scale);
         y < static_cast<int>((Engine::RectTransform::CANVAS_HEIGHT - r.y) * scale); y += 2)
      for (int x = static_cast<int>(r.x * scale); x < static_cast<int>((r.x + r.width) * scale); x += 2) {
        const Engine::Color c = platform->PixelAt(x, y);
        white += c.r + c.g + c.b > 2.85f;
        ++all;
      }
    return all ? static_cast<double>(white) / all : 0;
  }
};

TEST_F(SavedProgressNotice, ShowsOnceOverTheGameAfterStartUpAndHides) {
  savedProgressLost = true;
  Start();
  Play("wait 1");
  EXPECT_EQ(Message(), "Your save was damaged. Some progress was lost.");
  const double shown = CardWhite();
  Play("wait 5");
  EXPECT_EQ(Message(), "<none>");
  // Under the card lies the tutorial's caption bubble, partly white too.
  EXPECT_GT(shown, CardWhite() + 0.3) << "the card is drawn over the game, and is gone again";
  Play("wait 10");
  EXPECT_EQ(Message(), "<none>") << "once";
}

TEST_F(SavedProgressNotice, NothingIsShownWhenNothingWasLost) {
  Start();
  Play("wait 1");
  EXPECT_EQ(Message(), "<none>");
  EXPECT_LT(CardWhite(), 0.5);
}

TEST_F(SavedProgressNotice, SpeaksThePlayersLanguage) {
  savedProgressLost = true;
  culture = "de";
  Start();
  Play("wait 1");
  EXPECT_EQ(Message(), "Dein Spielstand war beschädigt. Etwas Fortschritt ging verloren.");
}

TEST_F(SavedProgressNotice, WaitsForTheConsentFormToBeAnswered) {
  savedProgressLost = true;
  regionCode = "DE";
  Start();
  Play("wait 2");
  EXPECT_EQ(Message(), "<none>") << "the consent form would hide it";
  Play("tap consent.agree\nwait 1");
  EXPECT_EQ(Message(), "Your save was damaged. Some progress was lost.");
}

}  // namespace
}  // namespace Lumivar::TestGame
