// The form-text map of one form or frame: the rows of the form-text database for every class of
// its class chain, merged so that a derived class replaces its ancestors' row of the same control
// and property and keeps the rest, grouped by control key; and the look-ups the appliers make on
// it.
//
// Control key: a form's class name for the form itself, every other component's Name. Keys and
// property names compare byte for byte. A property name is plain ("Caption", "Hint") or a list
// entry: the list name, a full stop and a zero-based decimal index ("Items.0", "Lines.3").
//
// Threads: a value built and read on the main thread during a form's creation.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "framework/config/qv_ini_plus.h"
#include "framework/types/qv_property.h"
#include "framework/types/qv_property_vector.h"
#include "framework/types/qv_string.h"

namespace forms {

// One section per control key, its rows in database order.
using FormTextMap = QVIniPlus;

// Loads the rows of one class (form id) into a fresh map (LoadFormStrings's contract).
using FormStringsLoader = std::function<void(const std::string& formId, FormTextMap& map)>;

// The loader over the form-text database for an application ("QVSDKManager", "QVBase"): the
// current charset of the resource layer is read anew for every class, so GetCurrentCharset's
// TException "Get current charset failed." leaves the load, as a failed query's does.
FormStringsLoader DatabaseFormStrings(std::string appName);

// The classes whose rows a component takes, from its class name up: ancestry is the component's
// class name followed by its ancestors, nearest first; the chain stops before the first of
// "TBaseTemplateFrm", "TForm", "TFrame" and "TObject".
std::vector<std::string> FormClassChain(const std::vector<std::string>& ancestry);

// The merged map of a component whose class and ancestors are ancestry: the chain's classes are
// loaded from the most distant ancestor to the class itself; a new control key is taken whole,
// and within a known key each new row replaces the first row of its property (FindPropertyRow) or
// is appended. Exceptions of the loader leave it.
FormTextMap LoadComponentsStrings(const std::vector<std::string>& ancestry,
                                  const FormStringsLoader& load);

// The rows of a control key; a shared empty list when the map has none.
const QVPropertyVector& FindControlRows(const FormTextMap& map, const std::string& controlKey);

// The "content" of the first row whose "property" equals property (rows lacking either key are
// skipped); empty when there is none. The content itself may be empty.
QVString GetPropertyContent(const QVPropertyVector& rows, const std::string& property);

// GetPropertyContent on FindControlRows.
QVString GetControlPropertyContent(const FormTextMap& map, const std::string& controlKey,
                                   const std::string& property);

// property -> content of every row whose property name begins with prefix (rows lacking either
// key are skipped; a later row of one property overwrites an earlier one). The prefix is the bare
// list name, so "Items" also collects "Items.10" and any other name beginning with it.
QVProperty CollectPropertyPrefix(const QVPropertyVector& rows, const std::string& prefix);

// The first row whose "property" (empty when absent) equals property; null when none does.
const QVProperty* FindPropertyRow(const QVPropertyVector& rows, const std::string& property);
QVProperty* FindPropertyRow(QVPropertyVector& rows, const std::string& property);

}  // namespace forms
