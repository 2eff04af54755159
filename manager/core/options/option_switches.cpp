#include "manager/core/options/option_switches.h"

#include <algorithm>
#include <iterator>

#include "manager/core/options/manager_options.h"

namespace manager {
namespace {

struct SwitchRule {
  std::string_view name;
  bool on_when_blank;    // what an absent or blank value counts as
  bool on_unless_false;  // every text but "FALSE" counts as on
};

// Each switch's default, as the part of the program that applies it has always read it.
constexpr SwitchRule kSwitches[] = {
    // The communication log is written only when asked for.
    {kOptSaveLog, false, false},
    // A failed login asks for the system check unless the operator said no: the session's login
    // stores "TRUE" for a blank value.
    {kOptSaveComLog, true, false},
    // The request service lets a client in only from the allowed list unless the check is
    // switched off.
    {kOptIPAddressCheck, true, true},
    {kOptAutoLock, false, false},
    {kOptLockPwdSet, false, false},
    {kOptPluginIntalled, false, false},
    // The main window shows both panels unless they were switched off.
    {kOptRunInfo, true, false},
    {kOptRunStatus, true, false},
};

const SwitchRule* FindSwitch(std::string_view name) {
  const auto found = std::find_if(std::begin(kSwitches), std::end(kSwitches),
                                  [name](const SwitchRule& rule) { return rule.name == name; });
  return found == std::end(kSwitches) ? nullptr : found;
}

}  // namespace

bool SwitchOn(std::string_view name, const QVString& value) {
  const SwitchRule* rule = FindSwitch(name);
  if (rule == nullptr) return value == kOptionTrue;
  if (value.Trim().empty()) return rule->on_when_blank;
  return rule->on_unless_false ? value != kOptionFalse : value == kOptionTrue;
}

const char* SwitchDefault(std::string_view name) {
  const SwitchRule* rule = FindSwitch(name);
  return SwitchText(rule != nullptr && rule->on_when_blank);
}

bool ReadSwitch(std::string_view name) {
  return SwitchOn(name, GetOption(QVString(std::string(name)), false, QVString()));
}

}  // namespace manager
