/*
 * Holds one process-wide settings object behind a mutex; writers swap it whole, and readers get a
 * copy whose empty hooks are filled with defaults.
 */
#include "forms/vcl_forms/form_base_settings.h"

#include <mutex>
#include <utility>

#include "framework/resources/resource_databases.h"
#include "framework/system/t_sys_property.h"
#include "qvplatform/log.h"

namespace forms {
namespace {

std::mutex g_mutex;
FormBaseSettings g_settings;

}  // namespace

FormBaseSettings SetFormBaseSettings(FormBaseSettings settings) {
  std::lock_guard<std::mutex> lock(g_mutex);
  return std::exchange(g_settings, std::move(settings));
}

FormBaseSettings CurrentFormBaseSettings() {
  FormBaseSettings settings;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    settings = g_settings;
  }
  // Defaults go into the copy, outside the lock, and are never stored: the next call builds them
  // again from the appName installed then.
  if (!settings.load) settings.load = DatabaseFormStrings(settings.appName);
  if (!settings.currentCharset) settings.currentCharset = [] { return GetCurrentCharset(); };
  if (!settings.report) {
    settings.report = [](const std::string& report) { platform::LogWarning(report); };
  }
  if (!settings.sysProperty) settings.sysProperty = [] { return g_SysProperty; };
  return settings;
}

}  // namespace forms
