/*
 * Converts text both ways between active code page bytes and Qt's UTF-16 through the platform
 * converters, passing explicit lengths rather than relying on a terminator.
 */
#include "qt_text.h"

#include "qvplatform/text_convert.h"

namespace vcl::internal {

QString ToQString(std::string_view text) {
  const std::u16string wide = platform::ToUtf16(text, platform::kCodePageAcp);
  return QString::fromUtf16(wide.data(), static_cast<qsizetype>(wide.size()));
}

std::string FromQString(const QString& text) {
  return platform::FromUtf16(
      std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), text.size()),
      platform::kCodePageAcp);
}

}  // namespace vcl::internal
