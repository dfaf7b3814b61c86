#include "presentation/board/ui_standart_game_type_view.h"

#include <string>

#include "flow/constants.h"
#include "localization/localization_manager.h"

namespace Lumivar {

void UIStandartGameTypeView::OnLevelLoaded(int id, const LevelPtr& level) {
  UIFlaskGameTypeViewBase::OnLevelLoaded(id, level);
  const int number = LevelsController ? LevelsController->GlobalLevelId() : id;
  if (auto* text = levelText.Get())
    text->SetText(LocalizationManager::GetTranslate(Constants::LEVEL_TRANSLATION_KEY) + " " + std::to_string(number));
}

}  // namespace Lumivar
