/*
 * Turns every company value into one store operation on a fixed key, so objects on the same thread
 * see the same values and none of them holds a copy. Init has to run before the getters, because a
 * key that was never written makes its getter raise.
 */
#include "framework/system/t_corp_info.h"

#include "framework/bindings/gdm.h"
#include "framework/system/one_char_value.h"

namespace keys = corp_info_keys;

// Run again after a login, this resets the eight values below, while the keys it does not write
// keep what the login stored.
void TCorpInfo::Init() {
  SetCorNbr("");
  SetRelNbr("");
  SetGrpRelNbr("");
  SetCorpCtrl("");
  SetCorpType('N');
  SetAdmTyp('S');
  SetMchNbr("");
  SetMchBus(false);
}

void TCorpInfo::SetCorNbr(const std::string& value) { GDM::SetString(keys::kCorNbr, value); }
std::string TCorpInfo::GetCorNbr() const { return GDM::GetString(keys::kCorNbr); }
void TCorpInfo::SetRelNbr(const std::string& value) { GDM::SetString(keys::kRelNbr, value); }
std::string TCorpInfo::GetRelNbr() const { return GDM::GetString(keys::kRelNbr); }
void TCorpInfo::SetGrpRelNbr(const std::string& value) { GDM::SetString(keys::kGrpRelNbr, value); }
std::string TCorpInfo::GetGrpRelNbr() const { return GDM::GetString(keys::kGrpRelNbr); }
void TCorpInfo::SetCorpCtrl(const std::string& value) { GDM::SetString(keys::kCorpCtrl, value); }
void TCorpInfo::SetCorpType(char type) { SetOneCharValue(keys::kCorpType, type); }
char TCorpInfo::GetCorpType() const { return GetOneCharValue(keys::kCorpType); }
void TCorpInfo::SetAdmTyp(char type) { SetOneCharValue(keys::kAdmTyp, type); }
void TCorpInfo::SetMchNbr(const std::string& value) { GDM::SetString(keys::kMchNbr, value); }
std::string TCorpInfo::GetMchNbr() const { return GDM::GetString(keys::kMchNbr); }
void TCorpInfo::SetYurMch(const std::string& value) { GDM::SetString(keys::kYurMch, value); }
std::string TCorpInfo::GetYurMch() const { return GDM::GetString(keys::kYurMch); }
void TCorpInfo::SetMchBus(bool value) { GDM::SetBool(keys::kMchBus, value ? 1 : 0); }
// The store holds the flag as a number: the setter writes 1 or 0, and the getter takes anything
// but 0 as true.
bool TCorpInfo::GetMchBus() const { return GDM::GetBool(keys::kMchBus) != 0; }
void TCorpInfo::SetRsv50Z(const std::string& value) { GDM::SetString(keys::kRsv50Z, value); }

std::map<std::string, std::string> TCorpInfo::GetPropCorps() const {
  std::map<std::string, std::string> corps;
  // The binding fills a local map, so a failure leaves the caller without a half-filled result.
  GDM::GetProperty(keys::kPropCorps, corps);
  return corps;
}
