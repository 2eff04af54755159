// The names of the system's applications, as InitCom, the store (SYS:BASE:APPNAM) and the
// registry key SOFTWARE\ZRT\<name> carry them: the SDK, whose installation the process runs in,
// and the desktop client, which the host library and the SDK treat apart (the confirmation shown
// before a signature, the request header's kind, the call limit, the log-in form).
#pragma once

#include <string_view>

namespace platform {

inline constexpr std::string_view kSdkApplicationName = "QvSdk";
inline constexpr std::string_view kDesktopApplicationName = "QuayView";

}  // namespace platform
