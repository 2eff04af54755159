// The fixture of the draft manager's tests: the legacy bodies' fixture (the QVCom double as
// g_QVCom, system parameter tables with branches 10, 11 and 75, message texts naming their id)
// with every host code of the manager defined without input interfaces, a user authorised for the
// draft business codes N06010 (mode 00061, alias "draft") and N06011 (mode 00062, alias
// "draft2"), and one CQVDraft whose reply and error each test reads.
#pragma once

#include <string>
#include <vector>

#include "framework/system/t_user_info.h"
#include "legacy_fixture.h"
#include "sdk/business/drafts/qv_draft.h"
#include "sdk/dispatch/base_business.h"

namespace draft_test {

using legacy_test::kComm;

class DraftFixture : public legacy_test::LegacyFixture {
 protected:
  DraftFixture() {
    for (const std::string& name : SplitFunctionList(manager_.FunctionList())) {
      Define(CQVDraft::HostCodeOf(name));
    }
    TUserInfo().SetVpAuty(
        {{{"BUSCOD", "N06010"}, {"BUSMOD", "00061"}, {"MODALS", "draft"}, {"OPRSTP", "BUSOPR"}},
         {{"BUSCOD", "N06011"}, {"BUSMOD", "00062"}, {"MODALS", "draft2"}, {"OPRSTP", "BUSOPR"}}});
  }

  // Executes name on the manager with a fresh reply and error.
  int Run(const QVString& name, const QVIniPlus& request) {
    reply_.clear();
    error_.clear();
    return manager_.Execute(name, request, reply_, error_);
  }

  // A request of one section holding one record.
  static QVIniPlus RequestOf(const QVString& section, const QVString& record) {
    QVIniPlus request;
    request.PutProperty(section, QVProperty(record), 0);
    return request;
  }

  size_t Exchanges() const { return com_.Requests(kComm).size(); }
  // The keys (host codes) of the exchanges, in order.
  std::vector<std::string> SentCodes() const {
    std::vector<std::string> codes;
    for (const auto& request : com_.Requests(kComm)) codes.push_back(request.key);
    return codes;
  }
  // Record 0 of a section of the i-th exchange's request, as its record text.
  std::string SentRecord(size_t i, const QVString& section, int index = 0) const {
    return Sent(i).GetProperty(section, index).ToString(" ;", false, true);
  }

  CQVDraft manager_;
  QVIniPlus reply_;
  QVString error_;
};

}  // namespace draft_test
