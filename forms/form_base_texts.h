// The texts of the form base that need no widgets: the caption suffix of a form's HelpContext,
// the address of the developer guide that F1 opens, the failure line of a property the
// localisation could not set and the report that names a form's failed properties; and the delay
// and message number of the template form.
#pragma once

#include <string>

#include "framework/types/qv_string_vector.h"

class TSysProperty;

namespace forms {

// A template form runs its deferred initialisation this long after each showing.
inline constexpr int kInitFormDelayMs = 50;
// The message a template form placed inside another window sends to its outermost parent with
// its status text (WM_USER + 210).
inline constexpr unsigned kStatusTextMessage = 1234;

// The application names under which the form texts are stored.
inline constexpr char kManagerFormsAppName[] = "QVSDKManager";
inline constexpr char kBaseFormsAppName[] = "QVBase";

// The developer guide when the bank's parameters name none.
extern const char kBuiltInDevelopGuideUrl[];

// The text appended to a form's caption at each showing: nothing for 0; " (" + the first six
// digits + ")" for a decimal text of six or more characters; otherwise the decimal text itself.
std::string HelpContextCaptionSuffix(int helpContext);

// The guide's address: the bank's parameter QVSDK/DevelopGuideURL (SYS:PROP:SYSPARAM) without
// blanks at its ends when the tables exist and it is set, else the built-in one. Only an http or
// https address is taken from the bank's tables: the address is handed to the desktop's opener,
// which would also run a local file. A failing store read gives the built-in address.
std::string DevelopGuideAddress(TSysProperty* tables);
// The same choice for a configured text already read.
std::string DevelopGuideAddressFrom(const std::string& configured);

// "Control " + name + " property " + property + " set failed."
std::string PropertyFailureLine(const std::string& controlName, const std::string& property);

// The report of a form whose texts could not all be set: application + "::" + class +
// "::FormCreate::SetComponentsStrings() failed with message:\r\n", each line + "\r\n", then
// "\r\nPlease use Vocabench to collect the string resources!".
std::string LocalisationReport(const std::string& appName, const std::string& className,
                               const QVStringVector& errors);

}  // namespace forms
