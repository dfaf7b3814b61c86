// LocalizationManager: every visible text by key in the current language. At start it loads
// English (the fall-back) and then the device language; lookups format "{0}"-style
// placeholders, turn the escapes backslash-n (and backslash-backslash-n) into the text
// renderer's "<br>", and fall back to English for keys a language lacks. Each language has a
// font (fontData, else defaultFontAsset).
//
// One instance per scene; its lookup state is shared and reachable without it
// (LocalizationManager::GetTranslate(...)), so views need no reference. Main thread only.
//
// Use (the start-up sequence):
//   auto& manager = node.AddComponent<LocalizationManager>(LoadLocalizationAssets(assets),
//                                                          ChooseCulture(option, getEnv));
//   manager.Initialize();
//   LocalizationManager::GetTranslate(Constants::LEVEL_TRANSLATION_KEY);   // "Level"
//   LocalizationManager::GetTranslate("kitty_today_completed_popup_text", {"07:05:09"});
//
// Missing keys never fail: a warning, then the English text or the empty text.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "common/event.h"
#include "engine/render/font.h"
#include "engine/scene/component.h"
#include "engine/ui/text.h"
#include "localization/localization_data.h"

namespace Lumivar {

class LocalizationManager : public Engine::Component {
 public:
  // `culture` is the device culture ("pt-BR", "de", "en-US"); empty means none.
  LocalizationManager(LocalizationAssets assets, std::string culture);
  ~LocalizationManager() override;

  static LocalizationManager* Instance() { return instance_; }
  static const std::string& CurrentLanguage() { return currentLanguage_; }
  static const std::string DefaultLanguageKey;
  static const Engine::FontPtr& CurrentFont() { return currentFont_; }
  // Gives a text the language's face, keeping its weight: a bold text gets the face's bold
  // variant, so headings stay headings in every language.
  static void ApplyFont(Engine::Text& text, const Engine::FontPtr& font);
  static void ApplyCurrentFont(Engine::Text& text) { ApplyFont(text, currentFont_); }
  static bool IsInited() { return isInited_; }
  // Language key → (text key → text), for every language loaded.
  static const std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>>& Fields() {
    return fields_;
  }
  static inline Common::Event<const std::string&> OnLanguageChanged;
  static inline Common::Event<const Engine::FontPtr&> OnFontChanged;

  // Authored.
  std::vector<FontData> fontData;
  Engine::FontPtr defaultFontAsset;
  LocalizationData localizationData;

  // Called once by the start-up sequence.
  void Initialize();
  // Loads and applies a language (nothing when it is already current).
  void ChangeLanguage(const std::string& lang);

  // The text of `key` in the current language, formatted with `values`.
  static std::string GetTranslate(std::string_view key, const std::vector<std::string>& values = {});
  // The same in a given language.
  static std::string GetTranslate(std::string_view lang, std::string_view key, const std::vector<std::string>& values);

  const std::vector<std::string>& AvailableLangKeys() const { return availableLangKeys; }
  // The language Initialize chose from the culture (before checking it is available).
  const std::string& DeviceLanguage() const { return deviceLanguage_; }

  // Forgets the shared state: a new process (tests).
  static void ResetShared();

  void OnDestroyed() override;

 private:
  std::string ChooseDeviceLanguage() const;

  static inline LocalizationManager* instance_ = nullptr;
  static inline std::string currentLanguage_;
  static inline Engine::FontPtr currentFont_;
  static inline bool isInited_ = false;
  static inline std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>> fields_;

  std::vector<std::string> availableLangKeys;
  std::vector<DictionaryObject> dictionaryObjects;
  std::string culture_;
  std::string deviceLanguage_;
};

}  // namespace Lumivar
