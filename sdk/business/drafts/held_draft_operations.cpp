// Operations on a draft the customer holds: endorsement (NTWRTOPR, NTMWTOPR), return (NTBCKOPR,
// NTMBKOPR), pledge (NTGAGOPR), quotation (NTQUTOPR), pledge release (NTPMGOPR), cash request
// list operation (NTASHOPR) and receipt (NTRCVOPR, NTRMCHOR). Each checks its operation section
// and the draft's information section, resolves the business mode in the operation section,
// prepares record 0 of it where its row says so and sends one exchange of its code.
#include "sdk/business/drafts/qv_draft.h"
#include "sdk/hostcall/business_modes.h"
#include "sdk/hostcall/interface_helpers.h"

namespace {

constexpr char kTicketSection[] = "NTTKTINFX";

// The test of record 0 of the operation section before it is prepared.
enum class RecordCheck {
  kNone,
  kBranch,      // trimmed BBKNBR of exactly 2 bytes, else "SDKBL14"
  kPledgeKind,  // GAGAPP exactly "L" or "E", else "SDKBL04"
};

struct HeldDraftOperation {
  const char* section;
  const char* infoSection;
  // Record 0 is prepared: the check, accountField := BBKNBR + accountField, ATHFLG "N".
  bool prepare;
  RecordCheck check;
  const char* accountField;
};

bool PassesCheck(QVProperty& record, RecordCheck check, QVString& error) {
  switch (check) {
    case RecordCheck::kBranch:
      if (record["BBKNBR"].Trim().size() == 2) return true;
      error = "SDKBL14";
      return false;
    case RecordCheck::kPledgeKind: {
      const QVString kind = record["GAGAPP"];
      if (kind == "L" || kind == "E") return true;
      error = "SDKBL04";
      return false;
    }
    case RecordCheck::kNone:
      break;
  }
  return true;
}

int SendOperation(const QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error,
                  const HeldDraftOperation& operation, const QVString& businessCode) {
  if (!CheckInterfaces(
          request, QVString(operation.section) + kInterfaceListSeparator + operation.infoSection,
          error)) {
    return -3;
  }
  if (!ResolveBusinessMode(request, operation.section, businessCode, error)) return -3;
  if (operation.prepare) {
    QVProperty record = request.GetProperty(operation.section, 0);
    if (!PassesCheck(record, operation.check, error)) return -3;
    const QVString branch = record["BBKNBR"];
    const QVString account = record[operation.accountField];
    record[operation.accountField] = branch + account;
    record["ATHFLG"] = "N";
    request.PutProperty(operation.section, record, 0);
  }
  return PassThrough(code, request, reply, error, true);
}

}  // namespace

int CQVDraft::WrtOpr(const QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error) {
  if (!CheckInterfaces(request, "NTWRTOPRX; NTTKTINFX", error)) return -3;
  if (!ResolveBusinessMode(request, "NTWRTOPRX", BusinessCodeFor(code, "NTWRTOPR"), error)) {
    return -3;
  }
  request.PutField("NTWRTOPRX", "ATHFLG", "N", 0);
  request.PutField(kTicketSection, "SUBSEQ", "", 0);
  return PassThrough(code, request, reply, error, true);
}

int CQVDraft::BckOpr(const QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error) {
  const HeldDraftOperation operation{"NTBCKOPRX", kTicketSection, true, RecordCheck::kBranch,
                                     "TRSACC"};
  return SendOperation(code, request, reply, error, operation, BusinessCodeFor(code, "NTBCKOPR"));
}

int CQVDraft::GagOpr(const QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error) {
  const HeldDraftOperation operation{"NTGAGOPRX", kTicketSection, true, RecordCheck::kPledgeKind,
                                     "TRSACC"};
  return SendOperation(code, request, reply, error, operation, BusinessCode());
}

int CQVDraft::QutOpr(const QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error) {
  const HeldDraftOperation operation{"NTQUTOPRX", kTicketSection, false, RecordCheck::kNone, ""};
  return SendOperation(code, request, reply, error, operation, BusinessCode());
}

int CQVDraft::PmgOpr(const QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error) {
  const HeldDraftOperation operation{"NTPMGOPRX", kTicketSection, false, RecordCheck::kNone, ""};
  return SendOperation(code, request, reply, error, operation,
                       request.GetField(operation.section, "BUSCOD", 0));
}

int CQVDraft::AshOpr(const QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error) {
  const HeldDraftOperation operation{"NTASHOPRX", "NTASHINFX", true, RecordCheck::kBranch,
                                     "PAYACC"};
  return SendOperation(code, request, reply, error, operation, BusinessCode());
}

int CQVDraft::RcvOpr(const QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error) {
  const HeldDraftOperation operation{"NTRCVOPRX", kTicketSection, true, RecordCheck::kNone,
                                     "TRSACC"};
  return SendOperation(code, request, reply, error, operation, BusinessCodeFor(code, "NTRCVOPR"));
}
