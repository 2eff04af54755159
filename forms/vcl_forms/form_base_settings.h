// What the program that builds forms on the form base tells it once at its start: the
// application name of its form texts, how the texts and the charset are read, where the report
// of texts that could not be set goes, the system parameter tables (for F1's guide), and whether
// Enter moves to the next control (the base module's build).
//
// Threads: set on the main thread before the first form is made; read by the forms on it. The
// settings are copied under a lock, so a later change never tears a form's copy.
#pragma once

#include <functional>
#include <string>

#include "forms/form_text_map.h"

class TSysProperty;

namespace forms {

struct FormBaseSettings {
  // "QVSDKManager" in the manager, "QVBase" in the base module.
  std::string appName = "QVSDKManager";
  // The rows of a class; empty: the form-text database for appName in the current charset.
  FormStringsLoader load;
  // The current charset; empty: the resource layer's GetCurrentCharset.
  std::function<int()> currentCharset;
  // Receives the report of a form whose texts were not all set; empty: the platform's log.
  std::function<void(const std::string& report)> report;
  // The program's system parameter tables, null until they exist; empty: g_SysProperty.
  std::function<TSysProperty*()> sysProperty;
  // The base module's build: Enter acts like Tab while the store's SYS:BASE:SIMULATETAB is true.
  bool enterMovesFocus = false;
};

// Installs the settings of the process's forms; returns the previous ones.
FormBaseSettings SetFormBaseSettings(FormBaseSettings settings);
// A copy of the installed settings with every empty hook filled with its default.
FormBaseSettings CurrentFormBaseSettings();

}  // namespace forms
