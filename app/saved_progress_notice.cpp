/*
 * Polls on each update until canShow agrees (unset counts as yes), shows the message, then
 * destroys itself.
 */
#include "app/saved_progress_notice.h"

#include "flow/config/constants.h"
#include "presentation/ui_pop_up_view.h"

namespace Lumivar {

void SavedProgressNotice::OnUpdate() {
  if (!popUp || (canShow && !canShow())) return;
  popUp->Show(Constants::SAVED_PROGRESS_DAMAGED_KEY);
  Destroy();
}

}  // namespace Lumivar
