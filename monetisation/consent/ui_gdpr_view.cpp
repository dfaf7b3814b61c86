/*
 * Runs the consent dialogue from the first tap to the stored answer. The forms turn button clicks
 * into events, and UIGdprView listens to these, switches forms and closes the screen. The closing
 * flag is set by the first answer and blocks further answers and form changes until the next Show.
 */
#include "monetisation/consent/ui_gdpr_view.h"

#include "engine/core/log.h"
#include "engine/scene/node.h"
#include "flow/config/config.h"
#include "monetisation/ads/ads_analytics.h"

namespace Lumivar {

// Attaches to whichever buttons exist. OnDisabled clears the list, so enabling the form again does
// not make a click fire twice.
void UIGdprMiniView::OnEnabled() {
  UIBase::OnEnabled();
  if (auto* agree = agreeButton.Get()) buttons += agree->onClick.Attach([this] { OnAgree(); });
  if (auto* more = readMoreButton.Get()) buttons += more->onClick.Attach([this] { OnReadMoreEvent.Raise(); });
}

void UIGdprMiniView::OnDisabled() {
  buttons.Clear();
  UIBase::OnDisabled();
}

// The mark and sprite change before the event is raised, so the player sees them during the
// closing delay.
void UIGdprMiniView::OnAgree() {
  if (Engine::Node* mark = checkMarkImage.Get()) mark->SetActive(true);
  if (auto* agree = agreeButton.Get()) {
    if (auto* image = dynamic_cast<Engine::Image*>(agree->TargetGraphic()); image && agreeOnSprite) {
      image->sprite = agreeOnSprite;
    }
  }
  OnAgreeEvent.Raise();
}

void UIGdprFullView::OnEnabled() {
  UIBase::OnEnabled();
  if (auto* agree = agreeButton.Get()) buttons += agree->onClick.Attach([this] { OnAgreeEvent.Raise(); });
  if (auto* cancel = cancelButton.Get()) buttons += cancel->onClick.Attach([this] { OnCancelEvent.Raise(); });
  if (auto* privacy = privacyPolicyButton.Get()) {
    buttons += privacy->onClick.Attach([this] { OnPrivacyPolicyEvent.Raise(); });
  }
}

void UIGdprFullView::OnDisabled() {
  buttons.Clear();
  UIBase::OnDisabled();
}

void UIGdprView::ShowForm(UIBase* form, bool shown) {
  if (!form) return;
  // The group first: buttons that wake up in a group that takes taps look enabled at once.
  form->SetShownImmediately(shown);
  form->GetNode()->SetActive(shown);
}

void UIGdprView::Show() {
  // Reset here so that a screen shown again can take a new answer.
  closing = false;
  UIBase::Show();
  ShowForm(miniView, true);
  ShowForm(fullView, false);
  // Dropping old connections first keeps a second Show without a Hide from handling each event
  // twice.
  connections.Clear();
  if (miniView) {
    connections += miniView->OnAgreeEvent.Attach([this] { OnAgree(); });
    connections += miniView->OnReadMoreEvent.Attach([this] { OnReadMore(); });
  }
  if (fullView) {
    connections += fullView->OnPrivacyPolicyEvent.Attach([this] { OnPrivacyPolicy(); });
    connections += fullView->OnAgreeEvent.Attach([this] { OnAgree(); });
    connections += fullView->OnCancelEvent.Attach([this] { OnCancel(); });
  }
}

void UIGdprView::Hide() {
  UIBase::Hide();
  connections.Clear();
}

std::string UIGdprView::ShownForm() const {
  if (!IsShown()) return {};
  if (fullView && fullView->GetNode()->ActiveSelf()) return "full";
  if (miniView && miniView->GetNode()->ActiveSelf()) return "mini";
  return {};
}

void UIGdprView::OnReadMore() {
  if (closing) return;
  ShowForm(miniView, false);
  ShowForm(fullView, true);
}

// Works even while closing, as it changes neither form nor answer; without an opener it does
// nothing.
void UIGdprView::OnPrivacyPolicy() {
  if (urlOpener) urlOpener->Open(Config::PRIVACY_POLICY_URL);
}

void UIGdprView::OnAgree() {
  if (closing) return;
  closing = true;
  StartRoutine(CoCloseAfterAgree());
}

Engine::Routine UIGdprView::CoCloseAfterAgree() {
  co_await Engine::WaitSeconds{AGREE_CLOSE_DELAY};
  CloseScreen(ACCEPTED);
}

void UIGdprView::OnCancel() {
  if (closing) return;
  closing = true;
  CloseScreen(OPTED_OUT);
}

void UIGdprView::CloseScreen(const std::string& outcome) {
  Engine::Log::Info("OnCloseScreen {}", outcome);
  AdsAnalytics::GdprPassed(outcome);
  auto& kit = consentKit ? *consentKit : Tavrin::Consent::ConsentKit::Shared();
  // Any outcome other than ACCEPTED revokes consent, so a new outcome text would count as a
  // refusal.
  if (outcome == ACCEPTED) {
    kit.GrantConsent();
  } else {
    kit.RevokeConsent();
  }
  ShowForm(miniView, false);
  ShowForm(fullView, false);
  Hide();
}

}  // namespace Lumivar
