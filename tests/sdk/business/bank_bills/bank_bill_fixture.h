// The fixture of the bank-bill manager's tests: the legacy bodies' fixture (the QVCom double as
// g_QVCom in a temporary installation, message texts that name their id) with every bank-bill
// host code defined for the field check, a logged-in user whose authorised business modes can
// include N29010, and helpers that run a function through the manager and read what was sent.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/system/t_user_info.h"
#include "legacy_fixture.h"
#include "sdk/business/bank_bills/bank_bill_mgr.h"
#include "sdk/dispatch/base_business.h"

namespace bank_bill_test {

using legacy_test::kComm;

class BankBillFixture : public legacy_test::LegacyFixture {
 protected:
  BankBillFixture() {
    for (const std::string& name : SplitFunctionList(manager_.FunctionList())) {
      Define(name.substr(3));
    }
    for (const char* id : {"SDKPB12", "QVMF100", "QVMF101"}) {
      layer_->AddMessage(id, std::string("text of ") + id + " %1");
    }
    Authorise(false);
  }

  // The logged-in user's business modes: N29013 always, N29010 when asked for.
  void Authorise(bool withN29010) {
    std::vector<std::map<std::string, std::string>> modes{
        {{"BUSCOD", "N29013"}, {"BUSMOD", "00001"}, {"MODALS", "bill"}, {"OPRSTP", "BUSOPR"}}};
    if (withN29010) {
      modes.push_back(
          {{"BUSCOD", "N29010"}, {"BUSMOD", "00002"}, {"MODALS", "bill"}, {"OPRSTP", "BUSOPR"}});
    }
    TUserInfo().SetVpAuty(modes);
  }

  // Runs the function on the request text; the reply and error land in reply_ and error_.
  int Run(const std::string& name, const std::string& request) {
    QVIniPlus packet;
    packet.Parse(request);
    return Run(name, packet);
  }
  // The same for a packet, whose values may have blanks at their ends (a packet's text loses
  // them).
  int Run(const std::string& name, const QVIniPlus& packet) {
    reply_ = QVIniPlus();
    error_.clear();
    return manager_.Execute(name, packet, reply_, error_);
  }

  // A request that the function refuses with -3 and the error text.
  struct Refusal {
    const char* label;
    const char* function;
    std::string request;
    const char* error;
  };
  void ExpectRefused(const std::vector<Refusal>& cases) {
    for (const Refusal& c : cases) {
      SCOPED_TRACE(c.label);
      EXPECT_EQ(Run(c.function, c.request), -3);
      EXPECT_EQ(error_, c.error);
    }
  }

  size_t SentCount() const { return com_.Requests(kComm).size(); }

  PBankBill manager_;
  QVIniPlus reply_;
  QVString error_;
};

}  // namespace bank_bill_test
