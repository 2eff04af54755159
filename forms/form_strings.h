// The form-text query: the rows of the form-text database (the SQLite file resource.vcl of the
// installation's SysData folder, opened by the framework's resource layer) for one application,
// charset and form, and their grouping by control.
//
// A row is a QVProperty with the keys "control", "property" and "content", in the active ANSI
// code page. Every value reaches SQL as a bound parameter.
//
// Threads: the resource layer gives each thread its own connection; the forms call these on the
// main thread.
#pragma once

#include <string>

#include "framework/config/qv_ini_plus.h"
#include "framework/types/qv_property_vector.h"

namespace forms {

// The statement the query runs (the tabs and blanks are part of it).
extern const char kFormStringsStatement[];

// The rows of (appName, charset, formId) in the order the database returns them. No rows when
// appName or formId is empty or the database is not open; TException with the database's message
// when preparing, binding or a step of the query fails.
QVPropertyVector QueryFormStrings(const std::string& appName, int charset,
                                  const std::string& formId);

// Empties map, then appends each row of QueryFormStrings to the section named by its "control",
// in query order. Raises as QueryFormStrings (map is then already empty).
void LoadFormStrings(const std::string& appName, int charset, const std::string& formId,
                     QVIniPlus& map);

}  // namespace forms
