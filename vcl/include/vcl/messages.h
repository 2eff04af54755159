// The texts the layer shows itself (the validation balloons of the data-entry controls) are
// message ids with an argument ("VCL0001  ;" + the control's display name), turned into text by
// the program's localizer, as every message of the system. Without one the id text is shown.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace vcl {

using MessageLocalizer = std::function<std::string(std::string_view message)>;

// Installs the localizer (the program passes its LocalizeMessage); empty restores the default.
// Set it at start, before any form runs.
void SetMessageLocalizer(MessageLocalizer localizer);
std::string LocalizeText(std::string_view message);

inline constexpr std::string_view kMsgMustNotBeEmpty = "VCL0001";
inline constexpr std::string_view kMsgDigitsOnly = "VCL0002";

// "<id>  ;<argument>", the system's form of a message with an argument.
std::string MessageWithArgument(std::string_view id, std::string_view argument);

}  // namespace vcl
