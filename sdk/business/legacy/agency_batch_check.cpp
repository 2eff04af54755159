// The agency batch check: renaming, defaults and business mode, then the rules in their order.
#include <cstdint>
#include <string>

#include "framework/common/payment_field_checks.h"
#include "framework/system/t_base_info.h"
#include "framework/system/t_sys_property.h"
#include "framework/text/date_value.h"
#include "framework/types/str_util.h"
#include "framework/types/t_exception.h"
#include "sdk/business/legacy/agency.h"
#include "sdk/business/legacy/legacy_services.h"
#include "sdk/dispatch/error_translation.h"
#include "sdk/hostcall/business_modes.h"

namespace {

// Both limits count bytes, so a character stored in two bytes uses up two: 42 leaves room for 21
// of them.
constexpr size_t kMaxReferenceLength = 30;
constexpr size_t kMaxPurposeLength = 42;

// The legacy field names and the host's names that replace them.
struct Renaming {
  const char* from;
  const char* to;
};
constexpr Renaming kRenamings[] = {
    {"DBTACC", "ACCNBR"}, {"MEMO", "NUSAGE"}, {"TOTAL", "TRSNUM"}, {"SUM", "TOTAMT"}};
// BANKAREA, CURRENCY, C_TRSTYP and the renamed fields are inputs of CompleteSummary, so they may
// be erased only after it has run.
constexpr const char* kRemovedFields[] = {"TOTAL",    "SUM",    "MEMO",    "C_TRSTYP",
                                          "BANKAREA", "DBTACC", "CURRENCY"};

void CheckOrRaise(bool passes, const char* message) {
  if (!passes) throw TException(message);
}

// The renaming copy is unconditional: a value the caller put straight under ACCNBR, NUSAGE, TRSNUM
// or TOTAMT is replaced, by an empty one if the legacy field is missing. A summary that has passed
// the check once cannot go through it again, because its legacy fields are gone by then.
void CompleteSummary(QVProperty& summary) {
  TSysProperty& properties = legacy::SysProperties();
  for (const Renaming& renaming : kRenamings) summary[renaming.to] = summary[renaming.from];
  summary["CCYMKT"] = "1";
  summary["STSCOD"] = "I";
  summary["RSV62Z"] = "Y";
  if (summary["EPTDAT"].empty()) summary["EPTDAT"] = TBaseInfo().GetServerTime().GetDate();
  summary["EPTTIM"] = "000000";
  if (summary["BUSCOD"].empty()) summary["BUSCOD"] = kPayrollBusiness;
  if (summary["BBKNBR"].empty()) summary["BBKNBR"] = properties.GetBbkNbr(summary["BANKAREA"]);
  if (summary["CCYNBR"].empty()) {
    summary["CCYNBR"] =
        summary["CURRENCY"].empty() ? std::string("10") : properties.GetCcyNbr(summary["CURRENCY"]);
  }
  // Payroll has one fixed type that overrides whatever the caller gave; the other businesses keep
  // the caller's TRSTYP and fall back on the text in C_TRSTYP. If that lookup yields nothing,
  // CheckSummary raises SDK0013.
  if (summary["BUSCOD"] == kPayrollBusiness) {
    summary["TRSTYP"] = "BYSA";
  } else if (summary["TRSTYP"].empty()) {
    summary["TRSTYP"] = properties.GetNewHostParamByValue("NCAGCTYP", summary["C_TRSTYP"]);
  }
}

// A given BUSMOD is only verified; without one it is looked up from MODALS, and MODALS is erased
// once it has served. Both paths need BUSCOD, so its default must be set first.
void ResolveMode(QVProperty& summary) {
  if (summary["BUSMOD"].empty()) {
    summary["BUSMOD"] = LookupBusinessMode(summary["BUSCOD"], summary["MODALS"]);
    if (summary["BUSMOD"].empty()) throw TException(TranslateErrorMessage("SDK0069", false));
    summary.erase("MODALS");
  } else if (LookupModeAlias(summary["BUSCOD"], summary["BUSMOD"]).empty()) {
    throw TException(TranslateErrorMessage("SDKCM04", false));
  }
}

void CheckSummary(QVProperty& summary) {
  const TDateTime today = DateStrToDateTime(legacy::ServerDate());
  CheckOrRaise(IsDateAtLeast(summary["EPTDAT"], today), "SDK0052");
  CheckOrRaise(IsAccountNumberText(summary["ACCNBR"]), "SDK0007");
  CheckOrRaise(IsPositiveAmount(summary["TOTAMT"]), "SDK0008");
  CheckOrRaise(!summary["TRSNUM"].empty(), "SDK0009");
  const size_t reference = summary["YURREF"].size();
  CheckOrRaise(reference >= 1 && reference <= kMaxReferenceLength, "SDK0010");
  CheckOrRaise(!summary["CCYNBR"].empty(), "SDK0012");
  CheckOrRaise(!summary["TRSTYP"].empty(), "SDK0013");
  CheckOrRaise(!legacy::SysProperties().GetC_BbkNbr(summary["BBKNBR"]).empty(), "SDK0014");
  CheckOrRaise(summary["NUSAGE"].size() <= kMaxPurposeLength, "SDK0015");
}

// An empty flag counts as Y, and Y wipes EACBNK and EACCTY, so bank data given with it is not
// sent; N needs both fields. The ids raised here carry no record position.
void CheckBankFlags(QVPropertyVector& details) {
  for (QVProperty& detail : details) {
    QVString& flag = detail["BNKFLG"];
    if (flag.empty() || flag == "Y") {
      detail["EACBNK"].clear();
      detail["EACCTY"].clear();
      detail["BNKFLG"] = "Y";
    } else if (flag == "N") {
      if (detail["EACBNK"].empty() || detail["EACCTY"].empty()) throw TException("SDK0149");
    } else {
      throw TException("SDK0150");
    }
  }
}

void CheckCount(QVProperty& summary, const QVPropertyVector& details) {
  if (details.empty()) throw TException("SDK0016");
  // The count is compared as a number and then rewritten from the list, so the host gets it in
  // plain decimal form whatever spelling ToInt accepted.
  if (StrUtil::ToInt(summary["TRSNUM"]) != static_cast<int64_t>(details.size())) {
    throw TException("SDK0017");
  }
  summary["TRSNUM"] = std::to_string(details.size());
}

void CheckDetails(QVProperty& summary, QVPropertyVector& details) {
  // Counted in ten-thousandths, which keeps the comparison with TOTAMT exact and independent of
  // spelling: details of 12.5 and 0.30 add 125000 and 3000, and the sum 128000 matches a TOTAMT of
  // 12.80 as well as 12.8.
  int64_t sum = 0;
  for (size_t i = 0; i < details.size(); ++i) {
    QVProperty& detail = details[i];
    const std::string position = std::to_string(i + 1);
    // The derived fields are set before the tests, so the record that fails has already been
    // changed.
    detail["ACCNAM"] = detail["CLTNAM"];
    detail["CLTTYP"] = ClientTypeOfAccount(detail["ACCNBR"]);
    detail["TRSTYP"] = summary["TRSTYP"];
    detail["STSCOD"] = "I";
    if (detail["ACCNBR"].empty()) {
      throw TException(legacy::MessageWithArguments("SDK0018", position));
    }
    if (detail["ACCNAM"].empty()) {
      throw TException(legacy::MessageWithArguments("SDK0019", position));
    }
    // A sum past the fixed-point range would wrap round and could match the total by accident.
    if (!IsPositiveAmount(detail["TRSAMT"]) ||
        __builtin_add_overflow(sum, legacy::AmountInTenThousandths(detail["TRSAMT"]), &sum)) {
      throw TException(legacy::MessageWithArguments("SDK0020", position));
    }
  }
  // CheckSummary has already passed TOTAMT through IsPositiveAmount; the conversion relies on
  // that, since it does not test the characters itself.
  if (sum != legacy::AmountInTenThousandths(summary["TOTAMT"])) throw TException("SDK0021");
}

}  // namespace

QVString ClientTypeOfAccount(const QVString& accountNumber) {
  if (accountNumber.size() == 14) return "S";
  if (accountNumber.size() == 16) return "F";
  return "A";
}

void CheckAgentBatch(QVProperty& summary, QVPropertyVector& details) {
  CompleteSummary(summary);
  ResolveMode(summary);
  for (const char* field : kRemovedFields) summary.erase(field);
  CheckSummary(summary);
  CheckBankFlags(details);
  CheckCount(summary, details);
  CheckDetails(summary, details);
}
