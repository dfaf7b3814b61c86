// UIGdprView: the consent screen. The short form (UIGdprMiniView) says in two lines what the
// game and its partners do with data and offers Agree and Read more; the full form
// (UIGdprFullView) explains it, links the privacy page and offers Agree and No, thanks. The
// screen is left only through an answer: agree closes it 0.5 s after the check mark shows,
// with "accepted"; cancel closes it at once with "optedOut". The answer is reported to
// analytics ("gdpr_passed") and stored in the consent kit, which tells the data collectors.
//
// Contract:
// - Show() shows the view with the short form; Hide() hides it. The forms' events are connected
//   only while the screen shows, and each form's buttons only while the form is enabled.
// - A second agree while the first one waits changes nothing; nothing answers twice.
// - The privacy page opens through the URL opener (Config::PRIVACY_POLICY_URL).
#pragma once

#include <string>

#include "backend/core/consent_kit.h"
#include "common/event.h"
#include "engine/device/url_opener.h"
#include "engine/render/sprite.h"
#include "engine/scene/handle.h"
#include "engine/scene/node.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "flow/ui_base.h"

namespace Lumivar {

class UIGdprMiniView : public UIBase {
 public:
  Engine::Handle<Engine::Button> agreeButton;
  Engine::Handle<Engine::Button> readMoreButton;
  Engine::Handle<Engine::Node> checkMarkImage;
  Engine::SpritePtr agreeOnSprite;

  Common::Event<> OnAgreeEvent;
  Common::Event<> OnReadMoreEvent;

  void OnEnabled() override;
  void OnDisabled() override;
  bool IsAgreed() const { return checkMarkImage && checkMarkImage->ActiveSelf(); }

  std::string TypeName() const override { return "UIGdprMiniView"; }

 private:
  void OnAgree();
  Common::Subscriptions buttons;
};

class UIGdprFullView : public UIBase {
 public:
  Engine::Handle<Engine::Button> agreeButton;
  Engine::Handle<Engine::Button> cancelButton;
  Engine::Handle<Engine::Button> privacyPolicyButton;

  Common::Event<> OnAgreeEvent;
  Common::Event<> OnCancelEvent;
  Common::Event<> OnPrivacyPolicyEvent;

  void OnEnabled() override;
  void OnDisabled() override;

  std::string TypeName() const override { return "UIGdprFullView"; }

 private:
  Common::Subscriptions buttons;
};

class UIGdprView : public UIBase {
 public:
  static constexpr const char* ACCEPTED = "accepted";
  static constexpr const char* OPTED_OUT = "optedOut";
  static constexpr float AGREE_CLOSE_DELAY = 0.5f;

  UIGdprMiniView* miniView = nullptr;
  UIGdprFullView* fullView = nullptr;
  // Scene-set: the consent keeper (the shared kit when not set) and the link opener.
  Tavrin::Consent::ConsentKit* consentKit = nullptr;
  Engine::IUrlOpener* urlOpener = nullptr;

  void Show() override;
  void Hide() override;

  // "mini", "full", or empty when the screen is not shown.
  std::string ShownForm() const;

  std::string TypeName() const override { return "UIGdprView"; }

 private:
  void OnAgree();
  void OnReadMore();
  void OnPrivacyPolicy();
  void OnCancel();
  void CloseScreen(const std::string& outcome);
  Engine::Routine CoCloseAfterAgree();
  void ShowForm(UIBase* form, bool shown);

  bool closing = false;
  Common::Subscriptions connections;
};

}  // namespace Lumivar
