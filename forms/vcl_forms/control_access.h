// The accessors of the control library's classes that the localisation needs beyond a control's
// window text, hint, help keyword, input method name and font: the string lists of list boxes,
// combo boxes, radio groups and memos, the columns and input language of list views, the display
// name and input language of rich edits, the simple text of status bars and the title and filter
// of file dialogs. VclLocalisedComponent starts its registry with them.
#pragma once

#include <map>
#include <string>

#include "forms/vcl_forms/vcl_localised_component.h"

namespace forms {

std::map<std::string, ComponentAccess, std::less<>> ControlLibraryAccess();

}  // namespace forms
