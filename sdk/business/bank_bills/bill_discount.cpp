// The bill discount and the discount calculation: both send their rates in the host's digit form
// (no point, a fixed count of digits and decimals) after checking them as decimal numbers.
#include "framework/packets/field_checks.h"
#include "framework/text/number_picture.h"
#include "sdk/business/bank_bills/bank_bill_mgr.h"
#include "sdk/business/bank_bills/bill_operation_steps.h"
#include "sdk/hostcall/interface_helpers.h"

namespace {

using bank_bills::OperationStep;

constexpr char kDiscountSection[] = "NTOPRBDSX";
constexpr char kDiscountResultSection[] = "NTOPRBDSZ";
constexpr char kCalculationSection[] = "NTCALDSCX";

// A decimal field of the host: digits in all, of them decimals, and its picture.
struct DecimalField {
  const char* name;
  int digits;
  int decimals;
  const char* picture;
};

constexpr DecimalField kDiscountRate{"DISINR", 7, 4, "7D4"};
constexpr DecimalField kBuyBackRate{"BCKINR", 7, 4, "7D4"};
constexpr DecimalField kPercentage{"INRPCT", 5, 2, "5D2"};

// An empty field stays empty; any other value (blanks too) must be a decimal number of the
// field's size and becomes its digit form. False with the check's message.
bool RewriteDecimal(QVProperty& record, const DecimalField& field, QVString& error) {
  QVString& value = record[field.name];
  if (value.empty()) return true;
  error = CheckDecimalField(field.name, value, field.digits, 0, field.decimals);
  if (!error.empty()) return false;
  value = FormatNumberByPicture(value, field.picture);
  return true;
}

bool RewriteDecimals(QVProperty& record, std::initializer_list<DecimalField> fields,
                     QVString& error) {
  for (const DecimalField& field : fields) {
    if (!RewriteDecimal(record, field, error)) return false;
  }
  return true;
}

constexpr OperationStep kDiscountSteps[] = {OperationStep::kSections, OperationStep::kBusinessMode,
                                            OperationStep::kAuthorisation};
constexpr OperationStep kUniqueStep[] = {OperationStep::kUnique};

// The host's results, each with the BRNNBR of the last NTOPRBDSZ record of its SQRNBR, become
// the only section of the reply.
void ShapeDiscountReply(QVIniPlus& reply) {
  QVPropertyVector results = reply.GetVecProperty(bank_bills::kResultSection);
  QVPropertyVector branches = reply.GetVecProperty(kDiscountResultSection);
  for (QVProperty& result : results) {
    for (QVProperty& branch : branches) {
      if (branch["SQRNBR"] == result["SQRNBR"]) result["BRNNBR"] = branch["BRNNBR"];
    }
  }
  reply.clear();
  reply.SetVecProperty(kDiscountResultSection, results);
  MarkFailedResults(reply, kDiscountResultSection);
}

}  // namespace

int PBankBill::OperateDiscount(const QVString& code, QVIniPlus& request, QVIniPlus& reply,
                               QVString& error) {
  const bank_bills::BillOperation operation =
      bank_bills::BillListOperation(kDiscountSection, kDiscountSteps);
  if (bank_bills::RunOperationSteps(*this, operation, kDiscountSteps, code, request, error) != 0) {
    return -3;
  }
  QVProperty record = request.GetProperty(kDiscountSection, 0);
  if (!record["ADDDAT"].Trim().empty() && record.GetValue("PLSFLG").Trim().empty()) {
    error = "SDKPB04";
    return -3;
  }
  if (!RewriteDecimals(record, {kDiscountRate, kBuyBackRate, kPercentage}, error)) return -3;
  request.PutProperty(kDiscountSection, record, 0);
  if (bank_bills::RunOperationSteps(*this, operation, kUniqueStep, code, request, error) != 0) {
    return -3;
  }
  if (bank_bills::SendOperation(code, request, reply, error, false) != 0) return -1;
  FilterOutputInterfaces(code, reply);
  ShapeDiscountReply(reply);
  return 0;
}

int PBankBill::CalculateDiscount(const QVString& code, QVIniPlus& request, QVIniPlus& reply,
                                 QVString& error) {
  if (!CheckInterfaces(request, kCalculationSection, error)) return -3;
  QVPropertyVector records = request.GetVecProperty(kCalculationSection);
  for (QVProperty& record : records) {
    if (!RewriteDecimals(record, {kDiscountRate, kPercentage}, error)) return -3;
  }
  request.SetVecProperty(kCalculationSection, records);
  if (bank_bills::SendOperation(code, request, reply, error, false) != 0) return -1;
  FilterOutputInterfaces(code, reply);
  return 0;
}
