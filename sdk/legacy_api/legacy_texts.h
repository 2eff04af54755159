// The text forms the fixed-argument functions exchange with their callers: a record (" ;" between
// key=value items, none after the last), a table (each record's text followed by CR LF), a
// map-table of plain records (the same form); and the copy of a module-owned result into a
// caller's array.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "framework/types/qv_property.h"
#include "framework/types/qv_property_vector.h"
#include "framework/types/qv_string.h"

// A caller's text; empty for null.
QVString Text(const char* text);
QVString RecordText(const QVProperty& record);
QVString TableText(const QVPropertyVector& records);
QVString MapTableText(const std::vector<std::map<std::string, std::string>>& records);

// Runs a body that hands out a module-owned result; on 0 copies that result into the caller's
// array (kCallerResultArraySize bytes; a longer text is refused with TException) and its length
// into *length. The module-owned result is released on every way out.
int CopyIntoCallerArray(const std::function<int(char** result, int* length)>& body, char* array,
                        int* length);
