// The fixture of the document operations' tests: the legacy bodies' fixture (the QVCom double as
// g_QVCom, a TGlobalVar, a logged-in user) with the user number U0001, the account manager, and
// helpers that build packets and read back what the double recorded.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "framework/config/qv_ini_plus.h"
#include "framework/system/t_user_info.h"
#include "legacy_fixture.h"
#include "sdk/business/accounts/acc_mgr.h"

namespace documents_test {

using legacy_test::Cp936;
using legacy_test::kComm;

// A record from its text, "A=1 ;B=2".
inline QVProperty Rec(const std::string& text) { return QVProperty(QVString(text)); }

// A table of records.
inline QVPropertyVector Table(const std::vector<QVProperty>& records) {
  QVPropertyVector table;
  for (const QVProperty& record : records) table.push_back(record);
  return table;
}

// A packet from (section, records) pairs.
inline QVIniPlus Packet(const std::vector<std::pair<std::string, std::vector<QVProperty>>>& rows) {
  QVIniPlus packet;
  for (const auto& [section, records] : rows) packet.SetVecProperty(section, Table(records));
  return packet;
}

// n records holding only the field name with the value.
inline std::vector<QVProperty> Records(int n, const std::string& name, const std::string& value) {
  QVProperty record;
  record[name] = value;
  return std::vector<QVProperty>(static_cast<size_t>(n), record);
}

class DocumentsFixture : public legacy_test::LegacyFixture {
 protected:
  DocumentsFixture() { TUserInfo().SetUserNo("U0001"); }

  // The transaction codes of the Comm exchanges, in order.
  std::vector<std::string> Codes() const {
    std::vector<std::string> codes;
    for (const auto& request : com_.Requests(kComm)) codes.push_back(request.key);
    return codes;
  }
  int Mode(size_t i) const { return com_.Requests(kComm).at(i).mode; }

  AccMgr accounts_;
  QVIniPlus response_;
  QVString error_;
};

}  // namespace documents_test
