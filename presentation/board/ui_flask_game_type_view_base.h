// UIFlaskGameTypeViewBase: the flask board. It lays out the flasks of its levels controller's
// current level in rows chosen by the authored alignment settings, turns taps into moves
// (first tap lifts a flask, the second pours it into the tapped one), counts the pours in
// flight, and reports the level finished once — only when no pour is in flight and the
// level's win test holds.
//
// Contract:
// - Layout entry for n flasks: the first with FlasksCount n, else the first with
//   FlasksCount + 1 == n (the level shows its extra flask, which joins the last row with
//   ExtraCellSpacing), else rows made for n (FittedSettings). Whatever the entry, the flasks
//   are scaled down until every row, raised flasks included, fits inside flaskContent — the
//   board's safe area, one rectangle that may be inset (a banner below, a notch above).
// - Undo, restart and the extra flask rebuild the board: views of the old board are
//   discarded at once (their pours abandoned, never reported), the count of pours in flight
//   returns to 0 and the selection is gone.
// - Taps and returns from flask views of other boards are ignored.
// - Leaving (Exit) stores an unfinished level as interrupted; a won one is forgotten.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "common/event.h"
#include "engine/render/color.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_group.h"
#include "flow/levels_controller.h"
#include "presentation/board/ui_flask.h"
#include "presentation/board/ui_game_type_view_base.h"
#include "puzzle/level.h"

namespace Lumivar {

class UIFlaskGameTypeViewBase : public UIGameTypeViewBase {
 public:
  struct FlaskAlignSettings {
    std::int32_t FlasksCount = 0;
    Engine::RectOffset ContentPadding;
    std::int32_t CellsCount = 1;
    std::int32_t CellSpacing = 0;
    std::int32_t ExtraCellSpacing = 0;
    // Size of the flasks on this board (1 = the template's size): small boards get big flasks.
    float FlaskScale = 1;
  };

  static constexpr float FLASK_CONTENT_HIDE_SCALE_VALUE = 0.75f;
  static constexpr float FLASK_CONTENT_HIDE_MOVE_VALUE = 0.5f;
  static constexpr float TEXT_ANIMATION_HIDE_MOVE_VALUE = 0.25f;
  // Canvas units per world unit, for the authored hide positions above.
  static constexpr float WORLD_UNIT = 100;

  // Scene-set.
  Engine::Handle<Engine::Node> flaskAnimationViewParent;
  Engine::Handle<Engine::VerticalLayoutGroup> flaskLayoutGroup;
  Engine::Handle<Engine::Node> flaskContent;
  std::function<UIFlask&(Engine::Node&)> flaskTemplate;
  std::vector<FlaskAlignSettings> flaskDisplaySettings;
  std::function<Engine::HorizontalLayoutGroup&(Engine::Node&)> rowTemplate;
  Engine::Handle<Engine::Image> background;
  Engine::Color backgroundColor = Engine::Color::White();
  Engine::Handle<Engine::Image> cloudBackground1;
  Engine::Handle<Engine::Image> cloudBackground2;
  Engine::Color cloudColor = Engine::Color::White();
  Engine::Handle<Engine::Node> textAnimationTransform;
  Engine::Handle<Engine::CanvasGroup> textAnimationCanvasGroup;
  // The flask template's size and how far selection raises it, for fitting rows.
  Engine::Vec2 flaskSize{150, 390};
  float flaskRaise = 90;
  // Space kept clear between a row and the safe area's left and right edges.
  float sideMargin = 24;

  void Initialize(ILevelsControllerOf<Level>& levelsController) { LevelsController = &levelsController; }
  ILevelsControllerOf<Level>* LevelsController = nullptr;

  // Records the rest places and hides the board at once (the scene's build calls it once the
  // parts are wired).
  void Setup();
  void SetAnimationTypeAsSwitchModes() { animateSwitchModes = true; }
  // Moves the flask area (the safe area, in canvas units) and lays the board out again in it.
  void SetSafeArea(const Engine::Rect& area);

  void Show() override;
  void Hide() override;
  void Enter() override;
  void Exit() override;
  virtual void OnLevelLoaded(int id, const LevelPtr& level);
  virtual void OnLevelReloaded(const std::vector<FlaskPtr>& data);
  virtual void OnFlaskClicked(UIFlask& flask);
  virtual void OnMoveWater(const FlaskPtr& from, const FlaskPtr& to);
  virtual void OnFlaskReturned(UIFlask& dest);
  virtual void CheckLevelFinished();
  virtual void OnExtraFlaskAdded(const FlaskPtr& flask);
  virtual void UpdateFlasks(const std::vector<FlaskPtr>& data);
  virtual void ResetFlasks();

  // Rows made for `count` flasks when no entry is authored: the split into rows that gives
  // the largest flasks inside the safe area.
  FlaskAlignSettings FittedSettings(std::int32_t count) const;
  // `settings` with its FlaskScale lowered as far as `count` flasks need to fit.
  FlaskAlignSettings FitToSafeArea(FlaskAlignSettings settings, std::int32_t count) const;

  // Read-outs.
  int AnimationFlasksCount() const { return animationFlasksCount; }
  bool HasPourInFlight() const { return animationFlasksCount > 0; }
  UIFlask* SelectedFlask() const { return selectedFlask; }
  UIFlask* ViewOf(const FlaskPtr& flask) const;
  std::vector<UIFlask*> FlaskViews() const;
  const std::vector<Engine::Handle<Engine::Node>>& Rows() const { return rows; }
  const std::optional<FlaskAlignSettings>& CurrentSettings() const { return currentSettings; }
  const LevelPtr& CurrentLevel() const { return currentLevel; }
  int CurrentLevelId() const { return currentLevelId; }
  bool IsLevelFinished() const { return isLevelFinished; }

  std::string TypeName() const override { return "UIFlaskGameTypeViewBase"; }

 protected:
  void CreateFlaskInstance(const FlaskPtr& flask);
  Engine::HorizontalLayoutGroup& CreateRow();
  void AttachLevel(const LevelPtr& level);
  // Stops the show/hide animations; the flask area, the title block and its group.
  std::tuple<Engine::Node*, Engine::Node*, Engine::CanvasGroup*> StopSwitchAnimations();
  void ShowAnimation(float time);
  void HideAnimation(float time);
  // The animation layer's origin sits one flask height from its right edge: a receiver in
  // that strip is poured into from the other side, so the giver stays on screen.
  void PlaceAnimationLayer();
  // The safe area's room for rows: flaskContent less the padding and the side margins.
  Engine::Vec2 SafeAreaSize(const Engine::RectOffset& padding) const;
  float RowGap() const;

  std::vector<Engine::Handle<Engine::Node>> rows;
  std::vector<std::pair<FlaskPtr, UIFlask*>> flasks;
  int currentLevelId = 0;
  LevelPtr currentLevel;
  bool isLevelFinished = false;
  int animationFlasksCount = 0;
  UIFlask* selectedFlask = nullptr;
  std::optional<FlaskAlignSettings> currentSettings;
  int currentCellIndex = 0;
  Engine::HorizontalLayoutGroup* lastRow = nullptr;
  Engine::Vec2 initialFlaskContentPosition;
  Engine::Vec2 initialTextAnimationPosition;
  bool animateSwitchModes = false;

 private:
  bool setUp = false;
  Common::Subscription levelLoadedSubscription;
  Common::Subscriptions flaskSubscriptions;
  Common::Subscriptions levelSubscriptions;
};

}  // namespace Lumivar
