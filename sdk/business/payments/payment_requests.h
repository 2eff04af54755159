// Request steps the payments-family managers share: the check that a section holds a record, and
// the plain query sent as the caller gave it.
#pragma once

#include "framework/config/qv_ini_plus.h"
#include "framework/types/qv_string.h"

// True when the section holds a record; otherwise false with the missing-interface text.
bool RequireRecords(const QVIniPlus& request, const char* section, QVString& error);

// A query sent as the caller gave it once its section is present: EasyComm with the call-frequency
// check, then the reply narrowed to the code's output sections. 0, -1 or -3.
int RunPlainQuery(const QVString& code, const QVString& section, QVIniPlus& request,
                  QVIniPlus& reply, QVString& error);
