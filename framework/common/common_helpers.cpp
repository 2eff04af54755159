#include "framework/common/common_helpers.h"

#include <algorithm>
#include <vector>

#include "framework/common/language_layer.h"
#include "framework/common/library_texts.h"
#include "framework/common/message_boxes.h"
#include "framework/text/host_text_checks.h"
#include "framework/types/system_helpers.h"
#include "qvplatform/literal_text.h"

namespace {

constexpr size_t kMessageIdLength = 7;

const std::vector<std::string>& OwnBankNames() {
  static const std::vector<std::string> names = {
      platform::Cp936(u8"帆行"), platform::Cp936(u8"远帆行"), platform::Cp936(u8"远帆银行")};
  return names;
}

const std::vector<std::string>& Municipalities() {
  static const std::vector<std::string> names = {
      platform::Cp936(u8"北京市"),         platform::Cp936(u8"上海市"),
      platform::Cp936(u8"重庆市"),         platform::Cp936(u8"天津市"),
      platform::Cp936(u8"香港特别行政区"), platform::Cp936(u8"澳门特别行政区")};
  return names;
}

// The GB names, put into the current charset when it is BIG5.
std::vector<std::string> InCurrentCharset(const std::vector<std::string>& names) {
  LanguageLayer& layer = *InstalledLanguageLayer();
  if (layer.CurrentCharset() != kCharsetTraditional) return names;
  std::vector<std::string> converted;
  converted.reserve(names.size());
  for (const std::string& name : names) converted.push_back(layer.TextInCurrentCharset(name));
  return converted;
}

}  // namespace

bool IsMessageIdText(const std::string& text) {
  return text.size() == kMessageIdLength ||
         (text.size() > kMessageIdLength && text[kMessageIdLength] == ' ');
}

std::string LocalizeMessage(const std::string& text, bool flag) {
  LanguageLayer& layer = *InstalledLanguageLayer();
  if (IsMessageIdText(text)) return layer.CurrentMessageText(text, !flag);
  // The crypto library's English texts that the operator meets have messages of their own.
  const std::string library = LibraryMessageOf(text);
  if (!library.empty()) return layer.CurrentMessageText(library, !flag);
  return layer.TextInCurrentCharset(text);
}

void ShowErrorMessage(const std::string& text, const std::string& caption) {
  std::string shown = text;
  // A host's text reaches a traditional-Chinese user in the system's code page (the
  // communication library converts it); it is BIG5, and goes back to GB before it is put into
  // the current charset, only where that code page is BIG5. Elsewhere it is GB text already.
  if (shown.rfind("NC", 0) == 0 && IsSystemBig5()) {
    LanguageLayer& layer = *InstalledLanguageLayer();
    if (layer.CurrentCharset() == kCharsetTraditional) shown = layer.Big5ToGbText(shown);
  }
  ShowErrorBox(LocalizeMessage(shown, false), 0, caption);
}

bool ContainsOwnBankName(const std::string& text) {
  const std::vector<std::string> names = InCurrentCharset(OwnBankNames());
  return std::any_of(names.begin(), names.end(),
                     [&text](const std::string& name) { return ContainsText(text, name); });
}

bool IsMunicipality(const std::string& name) {
  const std::vector<std::string> names = InCurrentCharset(Municipalities());
  return std::find(names.begin(), names.end(), name) != names.end();
}

std::string TextToCurrentCharset(const std::string& text) {
  return InstalledLanguageLayer()->TextInCurrentCharset(text);
}
