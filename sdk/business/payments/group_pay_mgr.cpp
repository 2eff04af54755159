/*
 * Dispatches four payment-limit operations by name through one constant table and carries out two
 * kinds of them here. Setting a limit works on a copy of the request record: flags are normalised
 * and joined, amounts and period are checked, and only then is the copy put back and sent to the
 * host. Cancelling goes straight to the shared plain query. Execute is the entry point and tidies
 * the reply after the table has run the operation.
 */
#include "sdk/business/payments/group_pay_mgr.h"

#include "framework/common/check_data.h"
#include "framework/types/t_exception.h"
#include "sdk/business/payments/payment_requests.h"
#include "sdk/dispatch/business_table.h"
#include "sdk/hostcall/host_call_wrappers.h"
#include "sdk/hostcall/interface_helpers.h"

namespace {

const BusinessTable<QVGroupPayMgr>& Operations() {
  // Built once, on the first call, and shared from then on. Adding and updating use the same
  // method, which tells them apart by the host code it receives, "NTLMTADD" or "NTLMTUPD".
  static const BusinessTable<QVGroupPayMgr> table{
      {.module = "QVGroupPayMgr", .hostCode = &NameWithoutPrefix},
      {
          {"SDKNTLMTADD", &QVGroupPayMgr::SetPaymentLimit},
          {"SDKNTLMTCNL", &QVGroupPayMgr::CancelPaymentLimit},
          {"SDKNTLMTUPD", &QVGroupPayMgr::SetPaymentLimit},
          {"SDKNTQRYLMT", &QVGroupPayMgr::QueryPaymentLimits},
      }};
  return table;
}

QVString FlagField(int kind) { return "BITMA" + QVString::FromInt(kind); }

// Each flag defaults to "N" and must be "Y" or "N" (trimmed); BITMAP is the four flags as they
// stand, joined.
bool JoinLimitFlags(QVProperty& limit, QVString& error) {
  QVString bitmap;
  for (int kind = 1; kind <= kLimitKinds; ++kind) {
    QVString& flag = limit[FlagField(kind)];
    const QVString trimmed = flag.Trim();
    if (trimmed.empty()) {
      flag = "N";
    } else if (trimmed != "Y" && trimmed != "N") {
      error = "SDKLM03";
      return false;
    }
    bitmap += flag;
  }
  // Flags "Y", empty, "N", "Y" give "YNNY": the empty one has already been replaced by "N", so
  // every kind keeps its position in the text.
  limit["BITMAP"] = bitmap;
  return true;
}

// A flag that is exactly "Y" needs its amount.
bool CheckLimitAmounts(QVProperty& limit, QVString& error) {
  struct Rule {
    int kind;
    const char* amount;
    const char* messageId;
  };
  static constexpr Rule kRules[] = {{1, "SGLLMT", "SDKLM07"},
                                    {2, "DAYLMT", "SDKLM04"},
                                    {3, "PERLM1", "SDKLM05"},
                                    {4, "PERLM2", "SDKLM06"}};
  // Rules run in table order and the first missing amount decides the message, so with kinds 1 and
  // 2 both set and both amounts empty the caller sees "SDKLM07".
  for (const Rule& rule : kRules) {
    if (limit[FlagField(rule.kind)] == "Y" && limit[rule.amount].empty()) {
      error = rule.messageId;
      return false;
    }
  }
  return true;
}

bool CheckLimitPeriod(QVProperty& limit, QVString& error) {
  try {
    CheckDate(limit["PTCSTD"]);
    CheckDate(limit["PTCEDD"]);
  } catch (const TException& e) {
    error = e.GetMessage();
    return false;
  }
  // Equal dates pass, so a period of a single day is allowed.
  if (limit["PTCEDD"] < limit["PTCSTD"]) {
    error = "SDKLM02";
    return false;
  }
  return true;
}

}  // namespace

QVString QVGroupPayMgr::FunctionList() const { return Operations().FunctionList(); }

int QVGroupPayMgr::Execute(const QVString& name, const QVIniPlus& request, QVIniPlus& response,
                           QVString& error) {
  const int result = Operations().Execute(*this, name, request, response, error);
  // Find repeats the lookup so that the section is dropped for served names only, whether the
  // operation succeeded or failed.
  if (Operations().Find(name) != nullptr) response.DeleteSection(kContinuationSection);
  return result;
}

int QVGroupPayMgr::SetPaymentLimit(const QVString& code, QVIniPlus& request, QVIniPlus& reply,
                                   QVString& error) {
  const QVString section = code == "NTLMTADD" ? "NTLMTADDX" : "NTLMTUPDX";
  if (!CheckInterfaces(request, section, error)) return -3;
  QVProperty limit = request.GetProperty(section, 0);
  // The checks work on the copy, so a refusal leaves the caller's record without the filled-in
  // flags or BITMAP.
  if (!JoinLimitFlags(limit, error) || !CheckLimitAmounts(limit, error) ||
      !CheckLimitPeriod(limit, error)) {
    return -3;
  }
  request.PutProperty(section, limit, 0);
  // Empty text from the host call means success, and the assignment also clears whatever error
  // held before.
  error = EasyComm(code, request, reply, true);
  if (!error.empty()) return -1;
  FilterOutputInterfaces(code, reply);
  return 0;
}

int QVGroupPayMgr::CancelPaymentLimit(const QVString& code, QVIniPlus& request, QVIniPlus& reply,
                                      QVString& error) {
  return RunPlainQuery(code, "NTLMTCNLX", request, reply, error);
}
