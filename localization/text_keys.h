// TextKeys: translation keys of the texts authored on screens (TranslatableText), next to the
// keys the game looks up in code (Constants, KittyConstants, achievement names). Every key
// here exists in every language of assets/localization/localization_data.json.
#pragma once

namespace Lumivar {

// Names the keys under which texts are looked up, so that code refers to a constant and a misspelt
// name fails to compile. The strings must match the keys of the localization data letter for
// letter, since the manager's table is searched for an exact, case-sensitive match. Changing a
// string means changing the data of each language with it; a key that no table holds yields
// warnings and an empty text.
struct TextKeys {
  static constexpr const char* BUTTON_NEXT = "button_next";
  static constexpr const char* BUTTON_OK = "button_ok";
  static constexpr const char* FINISH_TITLE = "finish_title";
  static constexpr const char* FINISH_MOVES = "finish_moves";
  static constexpr const char* FINISH_UNDOS_LEFT = "finish_undos_left";
  static constexpr const char* FINISH_BEST = "finish_best";
  static constexpr const char* FINISH_NEW_BEST = "finish_new_best";

  static constexpr const char* TUTORIAL_PICK_TEXT = "tutorial_pick_text";
  static constexpr const char* TUTORIAL_POUR_TEXT = "tutorial_pour_text";
  static constexpr const char* TUTORIAL_RULES_TEXT = "tutorial_rules_text";

  static constexpr const char* PROFILE_TITLE = "profile_title";
  static constexpr const char* PROFILE_ACHIEVEMENTS = "profile_achievements";
  static constexpr const char* PROFILE_SOUND = "profile_sound";
  static constexpr const char* PROFILE_COLOR_SYMBOLS = "profile_color_symbols";
  static constexpr const char* PROFILE_FEEDBACK = "profile_feedback";
  // TranslatableText passes no values, so this key needs a direct GetTranslate call with the
  // values in this order: {"1.2.0", "45"} turns a text "v{0} ({1})" into "v1.2.0 (45)".
  static constexpr const char* PROFILE_VERSION = "profile_version";  // {0} version, {1} build number

  static constexpr const char* RATE_US_TITLE = "rate_us_title";
  static constexpr const char* RATE_US_TEXT = "rate_us_text";
  static constexpr const char* RATE_US_FEEDBACK_TITLE = "rate_us_feedback_title";
  static constexpr const char* RATE_US_FEEDBACK_HINT = "rate_us_feedback_hint";
  static constexpr const char* RATE_US_SEND = "rate_us_send";
  static constexpr const char* RATE_US_THANKS = "rate_us_thanks";

  static constexpr const char* CONSENT_TITLE = "consent_title";
  static constexpr const char* CONSENT_TEXT = "consent_text";
  static constexpr const char* CONSENT_FULL_TEXT = "consent_full_text";
  static constexpr const char* CONSENT_AGREE = "consent_agree";
  static constexpr const char* CONSENT_READ_MORE = "consent_read_more";
  static constexpr const char* CONSENT_CANCEL = "consent_cancel";
  static constexpr const char* CONSENT_PRIVACY_POLICY = "consent_privacy_policy";

  static constexpr const char* KITTY_WELCOME_TEXT = "kitty_welcome_text";
  static constexpr const char* KITTY_BOTTLE_TEXT = "kitty_bottle_text";
  static constexpr const char* KITTY_BOTTLE_FILLING_TEXT = "kitty_bottle_filling_text";
  // The number is part of the key, counted from 1, and the lookup gives it no meaning: the four
  // are independent entries, and each needs its own text in the data.
  static constexpr const char* KITTY_FINAL_POPUP_1 = "kitty_final_popup_1";
  static constexpr const char* KITTY_FINAL_POPUP_2 = "kitty_final_popup_2";
  static constexpr const char* KITTY_FINAL_POPUP_3 = "kitty_final_popup_3";
  static constexpr const char* KITTY_FINAL_POPUP_4 = "kitty_final_popup_4";
  static constexpr const char* KITTY_PROGRESS_TEXT = "kitty_progress_text";
  static constexpr const char* KITTY_THREE_DAYS_INACTIVE_TEXT = "kitty_three_days_inactive_text";
  static constexpr const char* KITTY_FOUR_DAYS_ACTIVE_TEXT = "kitty_four_days_active_text";
  static constexpr const char* KITTY_TODAY_COMPLETED_TITLE = "kitty_today_completed_title";

  // Reminders, when the configuration has no texts of its own.
  static constexpr const char* NOTIFICATION_TITLE = "notification_title";
  // Title and body are looked up separately, so the fall-back to the default language applies to
  // each on its own: a language holding only the title would give a reminder in two languages.
  static constexpr const char* NOTIFICATION_BODY = "notification_body";
  static constexpr const char* KITTY_NOTIFICATION_TITLE = "kitty_notification_title";
  static constexpr const char* KITTY_NOTIFICATION_BODY = "kitty_notification_body";

  // The desktop stand-in of the store's review sheet.
  static constexpr const char* REVIEW_SHEET_TITLE = "review_sheet_title";
  static constexpr const char* REVIEW_SHEET_TEXT = "review_sheet_text";
  static constexpr const char* REVIEW_SHEET_SUBMIT = "review_sheet_submit";
  static constexpr const char* REVIEW_SHEET_NOT_NOW = "review_sheet_not_now";
};

}  // namespace Lumivar
