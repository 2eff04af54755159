// The appliers of the translated texts: for each control class, in the order the component walk
// tests them, the fixed sequence of steps that sets the component's texts from the form's text
// map and adapts its font to the current charset. Every step runs whatever the earlier ones gave;
// an applier succeeds only when every step did.
//
// Steps:
//   charset     Font.Charset 134 (GB2312) for charset 936 and 437, 136 (BIG5) for 950
//   Language    ltGB for 936, ltBIG5 for 950, ltAnsi for 437
//   font size   Font.Size 9 for 437, 936 and 950
//   text P      a property empty at this moment stays as it is; otherwise a non-empty content of
//               P in the map becomes P, and an empty or missing one keeps P and adds the failure
//               line "Control <Name> property <P> set failed." (false)
//   ImeName     ImeName emptied
//   ParentFont  ParentFont on (no result)
//   list L      every property beginning with L: none is right only for an empty list; a count
//               other than the list's fails (list kept); otherwise L.0, L.1 ... replace the
//               strings in order, and the first missing index fails there
//   Columns     each column whose "Columns.<i>" content is not empty takes it as its caption
// The charset and Language steps raise TException "Unsupported charset:<n>" for any other
// charset; it is not caught here. The current charset is read anew at each step that uses it.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "forms/form_text_map.h"
#include "forms/localised_component.h"
#include "framework/types/qv_string_vector.h"

namespace forms {

enum class StepKind {
  kCharset,
  kLanguage,
  kFontSize,
  kText,
  kImeName,
  kParentFont,
  kList,
  kColumns
};

struct ApplierStep {
  StepKind kind;
  const char* name = "";  // the property of a text step, the list of a list step
};

// A class and its applier; a class without steps has no applier and counts as success.
struct ApplierEntry {
  const char* className;
  std::vector<ApplierStep> steps;
};

// The whole order of the walk: the form, the menus, the data-entry and button controls, then
// the grids, lists, pages, bars, pictures and dialogs.
const std::vector<ApplierEntry>& ApplierOrder();

// The entry of the first class in ApplierOrder of which the component is an instance; null for a
// component of no listed class.
const ApplierEntry* FindApplier(const LocalisedComponent& component);

// What an applier needs besides the component: the form's error list, which receives the
// failure lines, and the current charset (GetCurrentCharset of the resource layer by default).
struct ApplierContext {
  QVStringVector& errors;
  std::function<int()> currentCharset;
};

// Runs the entry's steps on the component with the rows of its control key.
bool RunApplier(const ApplierEntry& entry, LocalisedComponent& component, const FormTextMap& map,
                ApplierContext& context);

// The font charset and the input language of a charset; TException "Unsupported charset:<n>".
int FontCharsetOf(int charset);
LanguageType LanguageOf(int charset);

}  // namespace forms
