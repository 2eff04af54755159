// The one wrapper every export body of the base module runs in (TraceLog aside), and the mapping
// of a body's result to the caller's message buffer.
//
// RunExport: the body runs with the caller's arguments; a TException ends it with -9 and its text,
// a standard exception with -9 and its description, anything else with -9 and
// "[QVBase <export>]Unspecified error!". Then MapResultText. Nothing leaves the export.
#pragma once

#include <functional>

namespace base {

// 0 empties the buffer; -7, -6, -5 and -4 write MessageWithCode of BAS0008, BAS0007, BAS0006 and
// BAS0001; every other result keeps the body's text. Returns the result.
int MapResultText(int result, char* message) noexcept;

int RunExport(const char* exportName, char* message, const std::function<int()>& body) noexcept;

}  // namespace base
