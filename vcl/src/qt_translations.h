// Qt's own texts (the standard buttons OK, Cancel, Yes, No, the file dialogs' labels) in the
// interface's language: Qt's translation catalogue of that language, from the system's Qt
// translations (Debian's qt6-translations-l10n), installed into the application. Internal to the
// layer; TApplication::SetLanguage is the interface.
#pragma once

#include <cstdint>
#include <string>

namespace vcl::internal {

// The Qt locale name of the catalogue for a Windows language id: "zh_CN" for simplified Chinese
// (China, Singapore), "zh_TW" for traditional Chinese (Taiwan, Hong Kong, Macau), empty for every
// other language, which keeps Qt's built-in English.
std::string QtLocaleOfLanguage(uint16_t language_id);

// Replaces the catalogue installed before by the language's (GUI thread). False when the
// language has a catalogue that cannot be loaded (Qt's texts then stay English).
bool InstallQtTranslations(uint16_t language_id);

}  // namespace vcl::internal
