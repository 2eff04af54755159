// The module's registry options: the values of HKEY_LOCAL_MACHINE\SOFTWARE\ZRT\QvSdk\Options
// (through ReadConfigRegistryKey, so that the product family's own application reads them from
// its configuration file instead). Read anew at every call; no state; any thread.
#pragma once

#include "framework/types/qv_string.h"

inline constexpr char kModuleOptionsKey[] = "SOFTWARE\\ZRT\\QvSdk\\Options";

// The option's text (a number as its decimal text); empty text when the value or the key is
// absent. Never raises.
QVString ReadOption(const QVString& name);
