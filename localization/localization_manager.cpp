/*
 * Keeps one table of texts per loaded language in shared state and answers lookups from it.
 * Initialize registers the instance, picks the device language and calls ChangeLanguage for the
 * default and then for the device language, so the fall-back table is there before the other.
 * ChangeLanguage sets the current language and font, rebuilds that language's table and raises the
 * events; the static GetTranslate then needs only the shared tables, not the instance.
 */
#include "localization/localization_manager.h"

#include <algorithm>

#include "flow/config/config.h"
#include "flow/devlog/dev_log.h"
#include "localization/composite_format.h"

namespace Lumivar {

const std::string LocalizationManager::DefaultLanguageKey = Config::DEFAULT_LANGUAGE_CODE;

namespace {

// Searching resumes after the inserted text, so a replacement is not scanned again. The pattern
// must not be empty, or the loop would never end.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

}  // namespace

LocalizationManager::LocalizationManager(LocalizationAssets assets, std::string culture)
    : fontData(std::move(assets.fontData)),
      defaultFontAsset(std::move(assets.defaultFontAsset)),
      localizationData(std::move(assets.localizationData)),
      culture_(std::move(culture)) {}

LocalizationManager::~LocalizationManager() {
  if (instance_ == this) instance_ = nullptr;
}

void LocalizationManager::ApplyFont(Engine::Text& text, const Engine::FontPtr& font) {
  // The display face covers every shipped language; a language's face is for body text.
  if (!font || (text.font && text.font->IsDisplay())) return;
  text.SetFont(text.font && text.font->IsBold() ? font->BoldVariant() : font);
}

void LocalizationManager::OnDestroyed() {
  if (instance_ == this) instance_ = nullptr;
}

void LocalizationManager::Initialize() {
  if (instance_ && instance_ != this) {
    DevLog::LogError("Instance of LanguageController already created!");
    Destroy();
    return;
  }
  instance_ = this;
  availableLangKeys.clear();
  for (const auto& data : localizationData.translationData) availableLangKeys.push_back(data.language);

  deviceLanguage_ = ChooseDeviceLanguage();
  DevLog::Log("Current culture language: " + deviceLanguage_);

  ChangeLanguage(DefaultLanguageKey);
  if (std::find(availableLangKeys.begin(), availableLangKeys.end(), deviceLanguage_) != availableLangKeys.end()) {
    ChangeLanguage(deviceLanguage_);
  } else {
    DevLog::LogWarning("Culture language [" + deviceLanguage_ + "] unsupported");
  }
}

// The full culture wins when it is listed; otherwise the part before the first "-" or "_" is
// taken, so "de-AT" becomes "de" and a plain "de" stays whole.
std::string LocalizationManager::ChooseDeviceLanguage() const {
  if (culture_.empty()) return DefaultLanguageKey;
  if (std::find(availableLangKeys.begin(), availableLangKeys.end(), culture_) != availableLangKeys.end())
    return culture_;
  return culture_.substr(0, culture_.find_first_of("-_"));
}

void LocalizationManager::ChangeLanguage(const std::string& lang) {
  if (lang == currentLanguage_) return;
  currentLanguage_ = lang;
  DevLog::Log("CurrentLanguage: " + lang);

  auto font = std::find_if(fontData.begin(), fontData.end(), [&](const FontData& f) { return f.LanguageKey == lang; });
  currentFont_ = font != fontData.end() ? font->FontAsset : defaultFontAsset;
  OnFontChanged.Raise(currentFont_);

  auto& fields = fields_[lang];
  fields.clear();
  auto data = std::find_if(localizationData.translationData.begin(), localizationData.translationData.end(),
                           [&](const TranslationData& d) { return d.language == lang; });
  // The language stays current even when it has no pairs: its table is empty, and lookups in it
  // fall back to the default language.
  if (data == localizationData.translationData.end() || !data->translations) {
    DevLog::LogError("Lang [" + lang + "] not loaded");
    return;
  }
  dictionaryObjects = *data->translations;
  for (const auto& pair : dictionaryObjects) {
    // A key authored twice keeps its first text rather than failing the whole language.
    if (!fields.emplace(pair.KeyString, pair.ValueString).second) {
      DevLog::LogWarning("Key [" + pair.KeyString + "] is listed twice. Lang: " + lang);
    }
  }
  isInited_ = true;
  // Raised last, when the table is filled and isInited_ is set, because listeners such as
  // TranslatableText look their text up at once.
  OnLanguageChanged.Raise(lang);
}

std::string LocalizationManager::GetTranslate(std::string_view key, const std::vector<std::string>& values) {
  return GetTranslate(currentLanguage_, key, values);
}

std::string LocalizationManager::GetTranslate(std::string_view lang, std::string_view key,
                                              const std::vector<std::string>& values) {
  if (key.empty()) {
    DevLog::LogWarning("Key is Null Or Empty. Lang: " + std::string(lang));
    return {};
  }
  if (auto language = fields_.find(lang); language != fields_.end()) {
    if (auto entry = language->second.find(key); entry != language->second.end()) {
      std::string text = FormatComposite(entry->second, values);
      // The longer escape goes first: replacing backslash-n inside backslash-backslash-n would
      // leave a stray backslash before the break. This runs after formatting, so escapes inside
      // the values are converted too.
      ReplaceAll(text, "\\\\n", "<br>");
      ReplaceAll(text, "\\n", "<br>");
      return text;
    }
  }
  DevLog::LogWarning("Key [" + std::string(key) + "] was not found. Lang: " + std::string(lang));
  // The second call asks for the default language itself, so the recursion is at most one level
  // deep.
  if (lang != DefaultLanguageKey) return GetTranslate(DefaultLanguageKey, key, values);
  return {};
}

void LocalizationManager::ResetShared() {
  instance_ = nullptr;
  // Were the language kept, the next ChangeLanguage to the same one would return early and leave
  // the tables empty.
  currentLanguage_.clear();
  currentFont_.reset();
  isInited_ = false;
  fields_.clear();
  OnLanguageChanged.DetachAll();
  OnFontChanged.DetachAll();
}

}  // namespace Lumivar
