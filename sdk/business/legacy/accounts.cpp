/*
 * Fetches account lists and account details from the host and adds readable texts beside the raw
 * codes. Each query builds a request packet, sends it over the shared legacy host link and works
 * through the reply records. Single and batch account queries both finish their records in
 * CompleteAccountInfo, so the display texts follow one set of rules. The batch query checks the
 * whole input first, then sends it in groups and gathers the replies before completing them.
 */
#include "sdk/business/legacy/accounts.h"

#include <algorithm>
#include <map>
#include <string>

#include "framework/bindings/t_qv_com.h"
#include "framework/common/check_data.h"
#include "framework/system/account_display_text.h"
#include "framework/system/t_sys_property.h"
#include "framework/text/amount_text.h"
#include "framework/types/t_exception.h"
#include "qvplatform/literal_text.h"
#include "sdk/business/legacy/legacy_services.h"

namespace {

constexpr char kAllCompanies[] = "**********";
constexpr char kAllCurrencies[] = "**";
constexpr char kNoMutationDate[] = "00000000";
constexpr char kEndlessMutationDate[] = "99991231";

bool IsGroupPaymentCode(const QVString& busCod) { return busCod == "N02040" || busCod == "N02041"; }

void SetMutationDate(QVProperty& info) {
  QVString& date = info["MUTDAT"];
  // Both values stand for no mutation date: the raw field is emptied and C_MUTDAT is not written.
  // A date such as "20240131" stays in MUTDAT and gets its display form in C_MUTDAT.
  if (date == kNoMutationDate || date == kEndlessMutationDate) {
    date.clear();
  } else {
    info["C_MUTDAT"] = DisplayDate(date, false);
  }
}

// "C" gives the Chinese word for credit and "D" the one for debit. With another code C_INTCOD is
// left as it was.
void SetDebitCreditText(QVProperty& info) {
  const QVString& code = info["INTCOD"];
  if (code == "C") {
    info["C_INTCOD"] = platform::Cp936(u8"贷");
  } else if (code == "D") {
    info["C_INTCOD"] = platform::Cp936(u8"借");
  }
}

}  // namespace

void QueryAccountList(QVPropertyVector& accounts) {
  QVIniPlus request;
  request.PutField("NTQACLSTX", "RELNBR", kAllCompanies, 0);
  request.PutField("NTQACLSTX", "CCYNBR", kAllCurrencies, 0);
  QVIniPlus reply;
  // A failed exchange raises here, before the first append, so the caller's table is unchanged.
  legacy::HostLink().Comm(kLegacyNormalMode, "NTQACLST", request, reply);
  const int count = legacy::RecordCount(reply, "NTQACLSTZ");
  for (int i = 0; i < count; ++i) {
    QVProperty record = reply.GetProperty("NTQACLSTZ", i);
    record["M_ACCNBR"] =
        AccountDisplayText(record["BBKNBR"], record["ACCNBR"], record["CCYNBR"], record["RELNBR"]);
    accounts.push_back(std::move(record));
  }
}

void QueryPayableAccounts(const QVString& busCod, const QVString& busMod,
                          QVPropertyVector& accounts) {
  // The transaction code and the reply section must be switched together, because each transaction
  // answers in its own section. The request section NTBUSMODY is the same for both.
  const bool group = IsGroupPaymentCode(busCod);
  const char* code = group ? "NTQGPCTL" : "NTQPYCTL";
  const char* section = group ? "NTQGPACCZ" : "NTQPYACCZ";
  QVIniPlus request;
  request.PutField("NTBUSMODY", "BUSCOD", busCod, 0);
  request.PutField("NTBUSMODY", "BUSMOD", busMod, 0);
  QVIniPlus reply;
  legacy::HostLink().Comm(kLegacyNormalMode, code, request, reply);
  const int count = legacy::RecordCount(reply, section);
  for (int i = 0; i < count; ++i) {
    QVProperty record = reply.GetProperty(section, i);
    // The table is read afresh for every record: a store fault keeps the records appended so far.
    record["C_RELNBR"] = legacy::CompanyName(legacy::CompanyTable(), record["RELNBR"]);
    accounts.push_back(std::move(record));
  }
}

void CompleteAccountInfo(QVProperty& info) {
  TSysProperty& properties = legacy::SysProperties();
  // The blank is part of the unit text, so each balance below only needs it appended.
  const std::string unit = " " + properties.GetCcyUnt(info["CCYNBR"]);
  info["C_BBKNBR"] = properties.GetC_BbkNbr(info["BBKNBR"]);
  // The loop derives the target key from the source key: ONLBLV is formatted into C_ONLBLV, and
  // the raw amount stays in place.
  for (const char* balance : {"ONLBLV", "HLDBLV", "ACCBLV"}) {
    info[std::string("C_") + balance] = CurrencyToStrF(info[balance]) + unit;
  }
  info["C_CCYNBR"] = properties.GetC_CcyNbr(info["CCYNBR"]);
  info["C_ACCITM"] = properties.GetC_AccItm(info["ACCITM"]);
  info["C_INTTYP"] = properties.GetNewHostParamByKey("ACINTCOD", info["INTTYP"]);
  info["C_INTRAT"] = FormatINRT(info["INTRAT"], true);
  info["C_RELNBR"] = legacy::CompanyName(legacy::CompanyTable(), info["RELNBR"]);
  info["C_OPNDAT"] = DisplayDate(info["OPNDAT"], false);
  info["M_ACCNBR"] =
      AccountDisplayText(info["BBKNBR"], info["ACCNBR"], info["CCYNBR"], info["RELNBR"]);
  // Unlike the steps above, this one can change a raw field, as it may empty MUTDAT.
  SetMutationDate(info);
  SetDebitCreditText(info);
  info["C_STSCOD"] = properties.GetC_StsCod(info["STSCOD"]);
}

void QueryAccountInfo(QVProperty& info, const QVString& bbkNbr, const QVString& accNbr) {
  QVIniPlus request;
  request.PutField("NTQACINFX", "BBKNBR", bbkNbr, 0);
  request.PutField("NTQACINFX", "ACCNBR", accNbr, 0);
  // The checks raise on a bad number. They must stay ahead of the exchange; the request filled
  // above is local and is simply dropped.
  CheckBranchNumber(bbkNbr);
  CheckAccountNumber(accNbr);
  QVIniPlus reply;
  legacy::HostLink().Comm(kLegacyNormalMode, "NTQACINF", request, reply);
  reply.GetProperty(info, "NTQACINFZ", 0);
  CompleteAccountInfo(info);
}

namespace {

// Completes the empty branch numbers and checks every record; the first fault raises.
void ValidateAccounts(QVPropertyVector& accounts) {
  // Serves as a set of the account numbers met so far; the stored "1" is never read.
  QVProperty seen;
  for (QVProperty& account : accounts) {
    // The branch name is looked up only when the number is empty, and this has to come before the
    // branch check, which would otherwise see the empty value.
    if (account["BBKNBR"].empty()) {
      account["BBKNBR"] = legacy::SysProperties().GetBbkNbr(account["C_BBKNBR"]);
    }
    CheckBranchNumber(account["BBKNBR"]);
    CheckAccountNumber(account["ACCNBR"]);
    const QVString& number = account["ACCNBR"];
    // The key is the account number alone, so the same number under two different branches also
    // counts as a duplicate.
    if (seen.ContainsKey(number)) {
      throw TException(legacy::MessageWithArguments("SDKAC02", number));
    }
    seen[number] = "1";
  }
}

void ExchangeInGroups(const QVPropertyVector& accounts, QVIniPlus& response) {
  // With 450 accounts the groups cover positions 0-199, 200-399 and 400-449; std::min shortens the
  // last one. An empty list makes no host call.
  for (size_t position = 0; position < accounts.size(); position += kAccountInfoGroupSize) {
    const size_t end = std::min(accounts.size(), position + kAccountInfoGroupSize);
    QVPropertyVector group;
    group.insert(group.end(), accounts.begin() + position, accounts.begin() + end);
    QVIniPlus hostRequest;
    hostRequest.SetVecProperty("NTQACINFX", group);
    QVIniPlus hostReply;
    legacy::HostLink().Comm(kLegacyNormalMode, "NTQACINF", hostRequest, hostReply);
    response.Add(hostReply);
  }
}

}  // namespace

int QueryAccountInfoBatch(QVIniPlus& request, QVIniPlus& response, QVString& errorText) {
  try {
    QVPropertyVector accounts = request["SDKACINFX"];
    ValidateAccounts(accounts);
    ExchangeInGroups(accounts, response);
  } catch (const TException& e) {
    errorText = e.GetMessage();
    // An exchange may fail after earlier groups have already added their replies, so the partial
    // result is dropped.
    response.clear();
    return -9;
  }
  QVPropertyVector records = response["NTQACINFZ"];
  for (QVProperty& record : records) {
    CompleteAccountInfo(record);
    // Filtering comes after completion, because the display texts are built from raw fields that
    // the format may cut.
    legacy::FilterByFinanceFormat(record, "ACCINFO");
  }
  // The finished records are held in a local table, so clearing removes whatever else the host
  // sent before they are put back.
  response.clear();
  response.SetVecProperty("NTQACINFZ", records);
  return 0;
}
