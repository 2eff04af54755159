/*
 * Turns each setter call into one write to the global store under a fixed key; Init resets all
 * four values by running those same setters in turn.
 */
#include "framework/system/t_local_info.h"

#include "framework/bindings/gdm.h"

namespace keys = local_info_keys;

void TLocalInfo::Init() {
  SetRcvLmt(false);
  SetBenefLmt(false);
  SetErrorWhenStart(false);
  SetLocalInfoData("");
}

void TLocalInfo::SetRcvLmt(bool value) { GDM::SetBool(keys::kRcvLmt, value ? 1 : 0); }
void TLocalInfo::SetBenefLmt(bool value) { GDM::SetBool(keys::kBenefLmt, value ? 1 : 0); }
void TLocalInfo::SetErrorWhenStart(bool value) {
  GDM::SetBool(keys::kErrorWhenStart, value ? 1 : 0);
}
void TLocalInfo::SetLocalInfoData(const std::string& text) {
  GDM::SetIniPlus(keys::kLocalInfoData, text);
}
