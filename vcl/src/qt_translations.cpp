/*
 * Keeps at most one Qt translator installed in the application and swaps it when the language
 * changes. The language id is looked up in a small table, and the locale found there names the
 * qtbase catalogue loaded from Qt's translations folder.
 */
#include "qt_translations.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <array>
#include <memory>
#include <utility>

#include "qvplatform/log.h"

namespace vcl::internal {
namespace {

// Windows' Chinese language ids: the primary language 0x04 with the country as sub-language.
constexpr std::array<std::pair<uint16_t, const char*>, 5> kChineseLocales{{
    {0x0804, "zh_CN"},  // China
    {0x1004, "zh_CN"},  // Singapore
    {0x0404, "zh_TW"},  // Taiwan
    {0x0C04, "zh_TW"},  // Hong Kong
    {0x1404, "zh_TW"},  // Macau
}};

// The catalogue installed now; GUI thread only.
std::unique_ptr<QTranslator>& Installed() {
  static std::unique_ptr<QTranslator> installed;
  return installed;
}

}  // namespace

std::string QtLocaleOfLanguage(uint16_t language_id) {
  for (const auto& [id, locale] : kChineseLocales) {
    if (id == language_id) return locale;
  }
  return std::string();
}

bool InstallQtTranslations(uint16_t language_id) {
  std::unique_ptr<QTranslator>& installed = Installed();
  if (installed) {
    // Removal comes before the lookup, so a language without a catalogue, or one whose catalogue
    // fails to load, ends with no translator installed.
    QCoreApplication::removeTranslator(installed.get());
    installed.reset();
  }
  const std::string locale = QtLocaleOfLanguage(language_id);
  if (locale.empty()) return true;
  auto translator = std::make_unique<QTranslator>();
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  if (!translator->load(QString::fromStdString("qtbase_" + locale), folder)) {
    platform::LogError("The Qt translations qtbase_" + locale + " are not in " +
                       folder.toStdString() + ": Qt's own texts stay English.");
    return false;
  }
  QCoreApplication::installTranslator(translator.get());
  // installTranslator takes no ownership, so the static has to keep the translator alive while the
  // application uses it.
  installed = std::move(translator);
  return true;
}

}  // namespace vcl::internal
