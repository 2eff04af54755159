// Text between the layer (bytes in the active code page) and Qt (UTF-16).
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace vcl::internal {

QString ToQString(std::string_view text);
std::string FromQString(const QString& text);

}  // namespace vcl::internal
