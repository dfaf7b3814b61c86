/*
 * Builds one JSON object from the live game by reading it through the pointers in GameScene.
 * DumpState fills the sections in turn, and since ordered_json keeps insertion order, the order of
 * its assignments is the order of the keys. The helpers work out the sections that need several
 * objects, such as the level, the Kitty quest and the finish screen. An unset pointer leads to
 * null, zero, an empty list or a similar plain value, and the caller's count of reported sounds is
 * updated on the way.
 */
#include "app/automation/state_dump.h"

#include <cmath>
#include <filesystem>

#include "achievements/achievement_manager.h"
#include "achievements/screens/ui_achievement_item.h"
#include "achievements/screens/ui_achievement_pop_up_view.h"
#include "achievements/screens/ui_profile_view.h"
#include "engine/audio/audio_device.h"
#include "engine/device/url_opener.h"
#include "engine/ui/text.h"
#include "flow/config/config.h"
#include "flow/debug_view.h"
#include "flow/game_controller.h"
#include "flow/remote_config_keys.h"
#include "flow/standart_levels_controller.h"
#include "flow/ui_controller.h"
#include "flow/ui_state.h"
#include "kitty/kitty_quest_controller.h"
#include "kitty/screens/ui_kitty_quest_button.h"
#include "kitty/screens/ui_kitty_quest_progress_bar.h"
#include "kitty/screens/ui_kitty_quest_view.h"
#include "presentation/board/standart_tutorial.h"
#include "presentation/board/ui_standart_game_type_view.h"
#include "presentation/color_symbols.h"
#include "presentation/hints/ui_hints_view.h"
#include "presentation/ui_finish_view.h"
#include "presentation/ui_game_view.h"
#include "sound/sound_controller.h"

namespace Lumivar::Automation {
namespace {
using nlohmann::ordered_json;

ordered_json ScreenName(const UIState* state) {
  if (!state) return nullptr;
  return ToString(state->State());
}

const char* GameTypeName(GameType type) {
  switch (type) {
    case GameType::Standart:
      return "Standart";
    case GameType::KittyQuest:
      return "KittyQuest";
    // Leaves for the return below, which also answers a value outside the enumeration. With no
    // default label, a compiler can warn here when a game type is added.
    case GameType::Unknown:
      break;
  }
  return "Unknown";
}

// Each run of liquid becomes a pair of colour id and size, in the order the level holds them. A
// flask with id 3, capacity 4 and the runs (2, 1) and (5, 2) gives
// {"id":3,"capacity":4,"segments":[[2,1],[5,2]]}.
ordered_json Flasks(const Level& level) {
  ordered_json flasks = ordered_json::array();
  for (const auto& flask : level.Flasks()) {
    ordered_json segments = ordered_json::array();
    for (const auto& segment : flask->Segments()) segments.push_back({segment->colorId, segment->size});
    flasks.push_back({{"id", flask->Id}, {"capacity", flask->MaxSegmentsCount()}, {"segments", std::move(segments)}});
  }
  return flasks;
}

// Works in two steps: the base controller interface answers the numbers, then the typed one gives
// the Level for the rest. Without a controller the section is null.
ordered_json LevelState(const GameScene& game) {
  const ILevelsController* controller = game.gameController ? game.gameController->CurrentLevelsController() : nullptr;
  if (!controller) return nullptr;
  ordered_json level;
  level["number"] = controller->GlobalLevelId();
  level["tutorialIndex"] = controller->TutorialLevelIndex();
  // The count is read only while the standard controller is the current one; otherwise it is 0.
  // The cast brings both pointers to the same base before their addresses are compared.
  level["tutorialCount"] = game.standartLevelsController &&
                                   controller == static_cast<const ILevelsController*>(game.standartLevelsController)
                               ? ordered_json(game.standartLevelsController->TutorialLevelsCount())
                               : ordered_json(0);
  level["currentLevelId"] = controller->CurrentLevelId();
  level["nextLevelId"] = controller->NextLevelId();
  const auto* typed = dynamic_cast<const ILevelsControllerOf<Level>*>(controller);
  const std::shared_ptr<Level> current = typed ? typed->CurrentLevel() : nullptr;
  // Reached when the controller does not serve Level objects or has none loaded. Keys such as
  // undoCount and finished are then absent, not null.
  if (!current) {
    level["flasks"] = ordered_json::array();
    return level;
  }
  level["undoCount"] = current->UndoCount();
  level["historyCount"] = current->GetSaveData().UndoHistory.size();
  level["extraAvailable"] = current->IsExtraFlasksAvailable();
  level["extraAdded"] = current->IsExtraFlasksAdded();
  level["finished"] = current->IsLevelFinished();
  level["flasks"] = Flasks(*current);
  return level;
}

// Gives two lists from one call: the return value describes the achievements, and queue receives
// the names of the passed ones the manager holds. The queue is reset first, so it is an array even
// without a manager.
ordered_json Achievements(const GameScene& game, ordered_json& queue) {
  ordered_json list = ordered_json::array();
  queue = ordered_json::array();
  if (!game.achievementManager) return list;
  for (const auto& achievement : game.achievementManager->AllAchievements()) {
    list.push_back({{"name", achievement->Name()},
                    {"passedTimes", achievement->PassedTimes()},
                    {"progress", achievement->ProgressValue()},
                    {"passed", achievement->IsPassed()}});
  }
  for (const auto& passed : game.achievementManager->PassedAchievements()) queue.push_back(passed->Name());
  return list;
}

// Reports a started sound once by keeping in seen the index of the first unread record. With seen
// at 5 and 8 records, it examines records 5, 6 and 7, then sets seen to 8. Without a
// NullAudioDevice the list is empty and seen stays as it was.
ordered_json SoundsSince(std::size_t& seen) {
  ordered_json names = ordered_json::array();
  auto* device = dynamic_cast<Engine::NullAudioDevice*>(&Engine::Audio::Device());
  if (!device) return names;
  const auto& records = device->Records();
  // With seen at 8 and only 2 records present, the loop would not run and both would be missed;
  // starting again from 0 reports them.
  if (seen > records.size()) seen = 0;  // the records were cleared
  for (std::size_t i = seen; i < records.size(); ++i) {
    if (records[i].kind == Engine::AudioRecord::Kind::Started) {
      // The clip path is cut to its bare name: "sfx/pour.wav" is listed as "pour". Records of
      // other kinds are passed over but still count as seen.
      names.push_back(std::filesystem::path(records[i].clip).stem().string());
    }
  }
  seen = records.size();
  return names;
}

// The colour-blind aid: the switch, and how many runs of the board on screen show a symbol.
ordered_json ColorSymbolsState(const GameScene& game) {
  int shown = 0;
  if (const UIFlaskGameTypeViewBase* board = game.gameView ? game.gameView->CurrentGameTypeView() : nullptr) {
    for (const UIFlask* flask : board->FlaskViews())
      for (const UIFlaskSegment* segment : flask->Segments()) shown += segment->SymbolShown() ? 1 : 0;
  }
  return {{"on", ColorSymbols::IsOn()}, {"shown", shown}};
}

// The Kitty quest as the player sees it: the day's flags, the button, the pop-up, the bar.
ordered_json KittyState(const GameScene& game) {
  const KittyQuestController* kitty = game.kittyQuestController;
  if (!kitty) return nullptr;
  ordered_json state;
  state["enabled"] = kitty->IsEnabled;
  state["firstStart"] = kitty->IsFirstStart;
  state["todayCompleted"] = kitty->IsTodayCompleted();
  state["threeDaysInactive"] = kitty->IsThreeDaysInactive;
  state["fourDaysActive"] = kitty->IsFourDaysActive;
  state["streak"] = kitty->CompletedDaysInRow();
  // The countdown is given only once today's quest is completed, in the format of the pop-up class
  // that owns the formatter.
  state["cooldown"] = kitty->IsTodayCompleted()
                          ? ordered_json(UIKittyTodayCompletedPopUp::FormatCooldown(kitty->CooldownTime()))
                          : ordered_json(nullptr);
  const KittyLevelsController* levels = kitty->LevelsController();
  state["currentLevelId"] = levels ? levels->CurrentLevelId() : 0;
  state["globalLevelId"] = levels ? levels->GlobalLevelId() : 0;
  const UIKittyPopUp* popUp = game.kittyQuestView ? game.kittyQuestView->CurrentPopUp() : nullptr;
  state["popup"] = popUp ? ordered_json(popUp->PopUpName()) : ordered_json(nullptr);
  state["button"] = game.kittyQuestButton ? game.kittyQuestButton->State() : "hidden";
  const auto* bar = game.kittyQuestProgressBar;
  // Having a bar is not enough: the Kitty board must be the one in the game view, and the bar's
  // node active in the hierarchy. Otherwise progress is null.
  const bool barShown = bar && game.gameView && game.gameView->CurrentGameTypeView() == game.kittyQuestGameTypeView &&
                        bar->GetNode()->ActiveInHierarchy();
  state["progress"] = barShown ? ordered_json(bar->Text()) : ordered_json(nullptr);
  const Engine::SkeletonAnimation* shown = popUp ? popUp->ShownKitty() : nullptr;
  // The button's animation counts only when no pop-up is open. An open pop-up that shows no kitty
  // therefore gives null, not the animation of the button behind it.
  if (!popUp && game.kittyQuestButton) {
    const auto* buttonKitty = game.kittyQuestButton->Kitty();
    if (buttonKitty && buttonKitty->GetNode()->ActiveInHierarchy()) shown = buttonKitty;
  }
  state["animation"] =
      shown && !shown->CurrentAnimation().empty() ? ordered_json(shown->CurrentAnimation()) : ordered_json(nullptr);
  return state;
}

// What the finish screen shows of a win, as written on it, while its animation is up.
ordered_json FinishStats(const UIFinishView* finish) {
  // The card is built shown inside the hidden finish screen: only both together are on screen.
  const FinishDefaultAnim* anim = finish && finish->IsShown() ? finish->defaultAnim.Get() : nullptr;
  if (!anim || !anim->IsShown()) return nullptr;
  // Takes the label's text as it stands, so a count of 12 arrives as the string "12", not as a
  // number. A label that does not exist gives null.
  const auto shown = [](const Engine::Handle<Engine::Text>& handle) {
    const Engine::Text* text = handle.Get();
    return text ? ordered_json(text->text) : ordered_json(nullptr);
  };
  const Engine::Node* badge = finish->newBestBadge.Get();
  return {{"level", shown(finish->levelText)},
          {"moves", shown(finish->movesText)},
          {"undosLeft", shown(finish->undosText)},
          {"best", shown(finish->bestText)},
          {"newBest", badge && badge->ActiveInHierarchy()}};
}

}  // namespace

// Each call moves soundsSeen on, so a dump uses up the sounds it lists. A caller that wants to
// look without consuming them can pass a copy of its count.
ordered_json DumpState(const GameScene& game, Engine::Scene& /*scene*/, std::size_t& soundsSeen) {
  ordered_json state;
  state["screen"] = ScreenName(game.uiController ? game.uiController->CurrentState() : nullptr);
  state["previousScreen"] = ScreenName(game.uiController ? game.uiController->PreviousState() : nullptr);
  state["gameType"] = GameTypeName(game.gameController ? game.gameController->GetGameType() : GameType::Unknown);
  ordered_json overlays = ordered_json::array();
  // Several overlays can be listed together; their order is that of these checks and does not tell
  // which one is drawn on top.
  if (game.profileView && game.profileView->IsShown()) overlays.push_back("Profile");
  if (game.achievementPopUpView && game.achievementPopUpView->IsShown()) overlays.push_back("AchievementPopUp");
  if (game.debugView && game.debugView->IsShown()) overlays.push_back("Debug");
  state["overlays"] = std::move(overlays);
  // The pop-up over the screen: an achievement passed while playing (the message pop-up of the
  // advertisements joins later).
  ordered_json popupText = nullptr;
  if (game.achievementPopUpView && game.achievementPopUpView->IsShown()) {
    if (const auto* item = game.achievementPopUpView->achievementItem.Get(); item && item->headerText) {
      popupText = item->headerText->text;
    }
  }
  // A Kitty pop-up: the words it shows now (its story's caption, its countdown).
  if (popupText.is_null() && game.kittyQuestView) {
    if (const UIKittyPopUp* kitty = game.kittyQuestView->CurrentPopUp()) {
      // An empty text leaves popupText null, so an open pop-up without words is visible only under
      // the popup key of the kitty section.
      if (std::string shown = kitty->ShownText(); !shown.empty()) popupText = std::move(shown);
    }
  }
  state["popupText"] = std::move(popupText);
  state["hintText"] = game.hintsView && game.hintsView->IsHintVisible() ? ordered_json(game.hintsView->ShownText())
                                                                        : ordered_json(nullptr);
  const UIFlaskGameTypeViewBase* board = game.gameView ? game.gameView->CurrentGameTypeView() : nullptr;
  const auto* standartBoard = dynamic_cast<const UIStandartGameTypeView*>(board);
  state["titleText"] =
      standartBoard && standartBoard->levelText ? ordered_json(standartBoard->levelText->text) : ordered_json(nullptr);
  ordered_json tutorial = nullptr;
  if (standartBoard && standartBoard->ActiveTutorial()) {
    tutorial = {{"step", standartBoard->ActiveTutorial()->TypeName()}, {"text", standartBoard->TutorialText()}};
    // The flask the shown hand points at, in board order.
    const auto finger = standartBoard->ActiveTutorial()->PointedFlask();
    // Tests whether a flask is pointed at, not the value of its index, so flask 0 stays distinct
    // from no hand.
    tutorial["finger"] = finger ? ordered_json(*finger) : ordered_json(nullptr);
  }
  state["tutorial"] = std::move(tutorial);
  state["finishStats"] = FinishStats(game.finishView);
  state["level"] = LevelState(game);
  ordered_json selected = nullptr;
  if (board && board->SelectedFlask()) {
    // Finds the selected view by address and reports its place in FlaskViews, counted from 0,
    // which need not equal a flask's id.
    const auto views = board->FlaskViews();
    for (std::size_t i = 0; i < views.size(); ++i) {
      if (views[i] == board->SelectedFlask()) selected = i;
    }
  }
  state["board"] = {{"selected", std::move(selected)}, {"poursInFlight", board ? board->AnimationFlasksCount() : 0}};
  // Starts as JSON null and becomes an object at the first key, so without a game view the section
  // is null.
  ordered_json buttons;
  if (game.gameView) {
    if (const auto* undo = game.gameView->undoButton.Get()) {
      buttons["undo"] = {{"text", undo->Text()}, {"adIcon", undo->targetAdIcon && undo->targetAdIcon->ActiveSelf()}};
    }
    if (const auto* extra = game.gameView->addFlaskButton.Get()) {
      buttons["extra"] = {{"interactable", extra->Interactable()},
                          {"adIcon", extra->targetAdIcon && extra->targetAdIcon->ActiveSelf()}};
    }
    if (const auto* menu = game.gameView->menuButton.Get()) buttons["menuMark"] = menu->IsOn();
  }
  state["buttons"] = std::move(buttons);
  state["soundOn"] = SoundController::IsSoundOn();
  state["colorSymbols"] = ColorSymbolsState(game);
  state["sounds"] = SoundsSince(soundsSeen);
  // Achievements fills this as its second result, so the call must come before the queue is moved
  // into the state.
  ordered_json queue;
  state["achievements"] = Achievements(game, queue);
  state["passedQueue"] = std::move(queue);
  // The profile's list: how far it is scrolled (canvas units from its top) and how far it can go.
  ordered_json profile = nullptr;
  if (game.profileView) {
    const auto* list = game.profileView->achievementScrollRect.Get();
    profile = {{"shown", game.profileView->IsShown()},
               {"scroll", list ? std::lround(list->Offset()) : 0},
               {"maxScroll", list ? std::lround(list->MaxOffset()) : 0}};
  }
  state["profile"] = std::move(profile);
  // What the link opener was asked to open in this run (the feedback mail, the privacy page), in
  // order; scripts always run with the recording opener.
  ordered_json links = ordered_json::array();
  if (const auto* recorder = dynamic_cast<const Engine::RecordingUrlOpener*>(game.urlOpener)) {
    // Unlike the sounds, no count of reported links is kept, so each dump repeats the whole list.
    for (const auto& url : recorder->opened) links.push_back(url);
  }
  state["links"] = std::move(links);
  state["kitty"] = KittyState(game);
  // The remote configuration as the game holds it now.
  ordered_json config;
  config["fetched"] = Config::IsQUORConfigFetched;
  std::optional<Tavrin::RemoteConfig::SourceConfig> source;
  if (game.quorManager) source = game.quorManager->LastSource();
  config["source"] =
      source ? ordered_json(std::string(Tavrin::RemoteConfig::ToString(*source))) : ordered_json(nullptr);
  // Held in a named variable because items() only refers to the object it walks; with a temporary
  // the loop could read a destroyed one.
  const ordered_json values = CurrentConfigValues();
  // These keys share one flat object with fetched and source, so a configuration key of either
  // name would replace that entry.
  for (const auto& [key, value] : values.items()) config[key] = value;
  state["config"] = std::move(config);
  return state;
}

}  // namespace Lumivar::Automation
