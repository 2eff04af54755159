/*
 * Serves the bank-bill functions from one table that ties a public name to its handler, its attach
 * section and its business code. Execute hands the name and the request to that table, which runs
 * the row's operation on this object. The constructor copies the attach sections and business
 * codes out of the rows into two maps keyed by host code, and the handlers later ask
 * BusinessCodeOf which code to write. Maps and lookup both derive the host code through
 * HostCodeOf, so a changed row reaches them without a second list to keep in step.
 */
#include "sdk/business/bank_bills/bank_bill_mgr.h"

#include <algorithm>

#include "sdk/dispatch/business_table.h"
#include "sdk/hostcall/business_modes.h"

namespace {

// Which business code an operation of the host code writes (see BusinessCodeOf).
enum class CodeKind { kNone, kFirst, kSecond };

// What a served function carries beside its operation: the attach section of a common bill
// operation, its business-code kind and its own business code.
struct BillRoute {
  // Null in the rows that do not run CommonBillOpr; the constructor leaves those out of
  // m_AttachInterfaces.
  const char* attach = nullptr;
  // With kNone, BusinessCodeOf answers an empty string even when the row carries a business code,
  // as the SDKNTATOTRS row does.
  CodeKind kind = CodeKind::kNone;
  // Null keeps the host code out of m_BusinessCodes. The kSecond rows leave it null, because
  // BusinessCodeOf answers for them before it looks at that map.
  const char* businessCode = nullptr;
};

constexpr CodeKind kFirst = CodeKind::kFirst;
constexpr CodeKind kSecond = CodeKind::kSecond;

// The served names in the order of the function list. Each runs its member handler, the common
// bill operation (a row with an attach section) or goes to the host unchanged.
const BusinessTable<PBankBill, BillRoute>& Operations() {
  using B = PBankBill;
  // Built on the first call; C++ lets one thread build a local static while others wait. It then
  // stays in place until the program ends, so pointers to its rows remain valid. The attach
  // section is spelled out because it does not always follow from the host code: SDKNTOPRBGU has
  // NTOPRBGUX, but SDKNTOPRBZR takes NTOPRBDRX, the section of SDKNTOPRBDR. The designated
  // initialisers must keep the declaration order of the fields in BillRoute.
  static const BusinessTable<PBankBill, BillRoute> table{
      {.module = "PBankBill", .hostCode = &NameWithoutPrefix},
      {
          {.name = "SDKNTQECCTL", .run = &B::QueryBillControl},
          {.name = "SDKNTINQECD", .run = &B::QueryBills},
          {.name = "SDKNTECDBCH", .run = &B::QueryBillDetails},
          {.name = "SDKNTTRSECD", .run = &B::QueryBillTransactions},
          {.name = "SDKNTTRSBCH", .run = &B::QueryTransactionDetails},
          {.name = "SDKNTINQOPR", .run = &B::QueryBillOperations},
          {.name = "SDKNTWATANS", .run = &B::QueryPagedList},
          {.name = "SDKNTOPRANS",
           .run = &B::OperateAns,
           .details = {.kind = kFirst, .businessCode = "N29014"}},
          {.name = "SDKNTOPRBRG",
           .run = &B::OperateBrg,
           .details = {.kind = kFirst, .businessCode = "N29012"}},
          {.name = "SDKNTOPRBGU",
           .run = &B::CommonBillOpr,
           .details = {.attach = "NTOPRBGUX", .kind = kFirst, .businessCode = "N29012"}},
          {.name = "SDKNTOPRBRA",
           .run = &B::CommonBillOpr,
           .details = {.attach = "NTOPRBRAX", .kind = kFirst, .businessCode = "N29012"}},
          {.name = "SDKNTOPRBRP",
           .run = &B::CommonBillOpr,
           .details = {.attach = "NTOPRBRPX", .kind = kFirst, .businessCode = "N29012"}},
          {.name = "SDKNTOPRBRC",
           .run = &B::CommonBillOpr,
           .details = {.attach = "NTOPRBRCX", .kind = kFirst, .businessCode = "N29012"}},
          {.name = "SDKNTOPRBED",
           .run = &B::CommonBillOpr,
           .details = {.attach = "NTOPRBEDX", .kind = kFirst, .businessCode = "N29016"}},
          {.name = "SDKNTOPRBDS",
           .run = &B::OperateDiscount,
           .details = {.kind = kFirst, .businessCode = "N29013"}},
          {.name = "SDKNTOPRBIP",
           .run = &B::CommonBillOpr,
           .details = {.attach = "NTOPRBIPX", .kind = kFirst, .businessCode = "N29013"}},
          {.name = "SDKNTOPRBIR",
           .run = &B::CommonBillOpr,
           .details = {.attach = "NTOPRBIRX", .kind = kFirst, .businessCode = "N29013"}},
          {.name = "SDKNTOPRBPR",
           .run = &B::CommonBillOpr,
           .details = {.attach = "NTOPRBPRX", .kind = kFirst, .businessCode = "N29015"}},
          {.name = "SDKNTOPRBTR",
           .run = &B::CommonBillOpr,
           .details = {.attach = "NTOPRBTRX", .kind = kFirst, .businessCode = "N29015"}},
          {.name = "SDKNTOPRBTP",
           .run = &B::OperateBtp,
           .details = {.kind = kFirst, .businessCode = "N29015"}},
          {.name = "SDKNTOPRBDR",
           .run = &B::CommonBillOpr,
           .details = {.attach = "NTOPRBDRX", .kind = kSecond}},
          {.name = "SDKNTOPRBZT", .run = &B::OperateDiscount, .details = {.kind = kSecond}},
          {.name = "SDKNTOPRBZR",
           .run = &B::CommonBillOpr,
           .details = {.attach = "NTOPRBDRX", .kind = kSecond}},
          {.name = "SDKNTOPRBZX", .run = &B::OperateDiscount, .details = {.kind = kSecond}},
          {.name = "SDKNTCALDSC", .run = &B::CalculateDiscount},
          {.name = "SDKNTQRSCNV",
           .run = &B::QueryAgreementChanges,
           .details = {.kind = kFirst, .businessCode = "N29011"}},
          {.name = "SDKNTOPRBPT", .run = &B::OperateBtp, .details = {.kind = kSecond}},
          {.name = "SDKNTOPRASN", .run = &B::OperateAns, .details = {.kind = kSecond}},
          {.name = "SDKNTDCIAPP", .run = PassedThrough},
          {.name = "SDKNTDCILST", .run = &B::QueryPagedList},
          {.name = "SDKNTDCIROL", .run = &B::QueryPagedList},
          {.name = "SDKNTDCIDCI", .run = PassedThrough},
          {.name = "SDKNTADDCNV",
           .run = &B::SaveAgreement,
           .details = {.kind = kFirst, .businessCode = "N29011"}},
          {.name = "SDKNTUPDCNV",
           .run = &B::SaveAgreement,
           .details = {.kind = kFirst, .businessCode = "N29011"}},
          {.name = "SDKNTQRYCNV",
           .run = &B::QueryAgreements,
           .details = {.kind = kFirst, .businessCode = "N29011"}},
          {.name = "SDKNTCNVINF", .run = PassedThrough},
          {.name = "SDKNTQUOLST", .run = &B::QueryQuoList},
          {.name = "SDKNTQUOAST", .run = &B::QueryPagedList},
          {.name = "SDKNTOPRBPI",
           .run = &B::CommonBillOpr,
           .details = {.attach = "NTOPRBIPX", .kind = kSecond}},
          {.name = "SDKNTOPRBRI",
           .run = &B::CommonBillOpr,
           .details = {.attach = "NTOPRBIRX", .kind = kSecond}},
          {.name = "SDKNTOPRPBR",
           .run = &B::CommonBillOpr,
           .details = {.attach = "NTOPRBPRX", .kind = kSecond}},
          {.name = "SDKNTOPRBRT",
           .run = &B::CommonBillOpr,
           .details = {.attach = "NTOPRBTRX", .kind = kSecond}},
          {.name = "SDKNTINQCNL", .run = &B::QueryPagedList},
          {.name = "SDKNTCTSCNL",
           .run = &B::OperateCtsCnl,
           .details = {.kind = kFirst, .businessCode = "N29011"}},
          {.name = "SDKNTCTSCLN", .run = &B::OperateCtsCnl, .details = {.kind = kSecond}},
          {.name = "SDKNTDLTCNV",
           .run = &B::DeleteAgreement,
           .details = {.kind = kFirst, .businessCode = "N29011"}},
          {.name = "SDKNTWATAEX", .run = &B::QueryPendingAnswersEx},
          {.name = "SDKNTCQYLSD", .run = &B::QueryCqyLsd},
          {.name = "SDKNTOPRDFS",
           .run = &B::OperateDfs,
           .details = {.kind = kFirst, .businessCode = "N29011"}},
          {.name = "SDKNTRSKCHK", .run = &B::CheckRisk},
          {.name = "SDKNTCQYDFS", .run = &B::QueryCqyDfs},
          {.name = "SDKNTCQYDBL", .run = &B::QueryCqyDbl},
          {.name = "SDKNTATOTRS",
           .run = &B::QueryAutoTransfers,
           .details = {.businessCode = "N29017"}},
      }};
  return table;
}

using BillOperation = BusinessTable<PBankBill, BillRoute>::Operation;

// Applies the table's own name rule, so the map keys match the codes that the handlers receive:
// the row SDKNTOPRBGU gives NTOPRBGU.
QVString HostCodeOf(const BillOperation& row) {
  return Operations().HostCodeOf(QVString(std::string(row.name)));
}

// Takes the host code, not the served name: "NTOPRBGU" finds its row, "SDKNTOPRBGU" finds none.
// The result points into the static table and must not be deleted; it is null when no row matches.
const BillOperation* FindOperationByCode(const QVString& code) {
  const auto& operations = Operations().Operations();
  // A linear scan that derives the host code of each row it visits; the table is short, and the
  // first match wins.
  const auto it =
      std::find_if(operations.begin(), operations.end(),
                   [&code](const BillOperation& row) { return HostCodeOf(row) == code; });
  return it == operations.end() ? nullptr : &*it;
}

}  // namespace

// Fills both maps before the object can serve a request. After this they are only read, which is
// what lets threads share the object without a lock; a later write to either map would need one.
PBankBill::PBankBill() {
  BuildBusinessCodes();
  for (const BillOperation& row : Operations().Operations()) {
    // A row without an attach section gets no entry here, and that absence is how a host code is
    // known not to be a common bill operation.
    if (row.details.attach != nullptr) {
      m_AttachInterfaces[HostCodeOf(row)] = row.details.attach;
    }
  }
}

// Keeps the fallback codes by host code, for example NTOPRBGU to N29012. Rows without a code are
// skipped, so the map holds no empty entries.
void PBankBill::BuildBusinessCodes() {
  for (const BillOperation& row : Operations().Operations()) {
    if (row.details.businessCode != nullptr) {
      m_BusinessCodes[HostCodeOf(row)] = row.details.businessCode;
    }
  }
}

QVString PBankBill::FunctionList() const { return Operations().FunctionList(); }

// Passing *this lets the member pointers stored in the shared table run on this object, so the
// table itself holds no manager state.
int PBankBill::Execute(const QVString& name, const QVIniPlus& request, QVIniPlus& response,
                       QVString& error) {
  return Operations().Execute(*this, name, request, response, error);
}

// The tests run from the most general to the most specific. NTINQECD has no kind and gives an
// empty string; NTOPRBDR is a second code and gives N29020 without asking about the user. NTOPRBGU
// is a first code: it gives N29010 for a user authorised for that business and N29012 for others.
QVString PBankBill::BusinessCodeOf(const QVString& code) const {
  const BillOperation* row = FindOperationByCode(code);
  // An unlisted host code and a row without a kind look the same to the caller: both give an empty
  // string and no error.
  if (row == nullptr || row->details.kind == CodeKind::kNone) return QVString();
  if (row->details.kind == CodeKind::kSecond) return m_sSecondBusinessCode;
  // Asked again at each call, not stored, because the answer depends on the user while the object
  // is shared by all threads.
  if (UserHasBusiness(m_sBusinessCode)) return m_sBusinessCode;
  // Each kFirst row in the table names a businessCode, so this lookup finds an entry. A new kFirst
  // row needs one too, or users without N29010 would have no code of their own to fall back on.
  return m_BusinessCodes.GetValue(code);
}
