// Names of files that someone outside the installation chooses (the bank's host, a caller of the
// interface), kept inside the folder they are meant for. A name is a relative path of Windows or
// Linux form ("\" and "/" alike); it is refused when it is empty, absolute (a separator first),
// begins with a drive letter and ":", has an empty, "." or ".." component, or holds a control
// character (below 0x20, or 0x7F). A name that passes cannot leave its folder by its text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

bool IsSafeRelativeName(std::string_view name);

// folder (with a separator added when it has none) followed by name; nothing when the name is
// refused.
std::optional<std::string> PathUnderFolder(const std::string& folder, std::string_view name);
