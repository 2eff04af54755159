// The fixture of the account manager's tests: the legacy C functions' fixture (the QVCom double
// as g_QVCom, parameter tables, message texts naming their id, the module counted as started) with
// the receipt business N01010 granted, the transactions of the wrappers defined, a receipt folder
// of the test installation, and helpers to script the account list and read the files written.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "framework/system/t_local_file.h"
#include "framework/system/t_user_info.h"
#include "legacy_api/legacy_api_fixture.h"
#include "legacy_fixture.h"
#include "sdk/business/accounts/acc_mgr.h"
#include "sdk/legacy_api/legacy_api_bodies.h"

namespace accounts_test {

using legacy_test::Cp936;
using legacy_test::kComm;

inline QVIniPlus Packet(const std::string& text) {
  QVIniPlus packet;
  packet.Parse(text);
  return packet;
}

class AccountsFixture : public legacy_api_test::LegacyApiFixture {
 protected:
  AccountsFixture() {
    InstallLegacyApiBodies();
    TUserInfo().SetVpAuty({{{"BUSCOD", "N01010"}, {"BUSMOD", "00001"}, {"OPRSTP", "BUSOPR"}}});
    for (const char* code : {"CSFDFBRT", "NTQABINF", "NTACCBBK", "NTDRTACK"}) Define(code);
    receiptDir_ = env_.installation().File("Receipt/");
    std::filesystem::create_directories(receiptDir_);
    TLocalFile().SetReceiptDir(receiptDir_);
    TLocalFile().SetImgDir(env_.installation().File("Images/"));
    for (const char* id : {"SDKAM08", "QVCO015", "QVCO016", "QVMF100", "QVMF101"}) {
      layer_->AddMessage(id, std::string("text of ") + id);
    }
  }

  // The user's account list answers these accounts.
  void OwnAccounts(const std::vector<std::string>& accounts) {
    std::string reply = "[NTQACLSTZ]\r\n";
    for (const std::string& account : accounts) reply += "ACCNBR=" + account + " ;BBKNBR=75\r\n";
    com_.On(kComm, "NTQACLST").Reply(reply);
  }

  std::string ReadReceipt(const std::string& name) const {
    std::ifstream file(receiptDir_ + name, std::ios::binary);
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
  }

  std::vector<std::string> ReceiptFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(receiptDir_)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  // The codes of the exchanges made, in order.
  std::vector<std::string> SentCodes() const {
    std::vector<std::string> codes;
    for (const auto& request : com_.Requests(kComm)) codes.push_back(request.key);
    return codes;
  }

  AccMgr manager_;
  std::string receiptDir_;
  QVIniPlus response_;
  QVString error_;
};

}  // namespace accounts_test
