/*
 * Routes a batch of payments to the host by business code. SubmitPayments settles the batch size,
 * the code and the business mode before any record is checked, then hands over to one of two
 * paths. The transfer path sends a single package, while the paired path splits the records by
 * BRDNBR and sends up to two packages whose outcomes are independent. In both paths the results
 * list first serves as the error list of the check and is refilled with host results only after
 * the check has passed.
 */
#include "sdk/business/legacy/payment_submission.h"

#include <string>
#include <utility>

#include "framework/bindings/t_qv_com.h"
#include "framework/config/t_ini_plus.h"
#include "framework/system/t_sys_property.h"
#include "framework/types/t_exception.h"
#include "sdk/business/legacy/legacy_services.h"
#include "sdk/business/legacy/pay_records.h"
#include "sdk/hostcall/business_modes.h"

namespace {

constexpr char kTransferCode[] = "N02020";

// The pair of transactions of a business code.
struct PaymentPair {
  const char* busCod;
  const char* rCode;
  const char* dCode;
  bool direct;
};
// The direct flag affects only how the business mode is chosen; the sending itself is the same for
// all four codes.
constexpr PaymentPair kPairs[] = {{"N02030", "NTOPRPAY", "NTOPDPAY", false},
                                  {"N02040", "NTOPRGPY", "NTOPDGPY", false},
                                  {"N02031", "NTOPRDPY", "NTOPDDPY", true},
                                  {"N02041", "NTOPRGDP", "NTOPDGDP", true}};

// Returns a pointer into the constant table, or nullptr for a code outside it. The transfer code
// is outside it too, so the caller must tell the two cases apart.
const PaymentPair* FindPair(const std::string& busCod) {
  for (const PaymentPair& pair : kPairs) {
    if (busCod == pair.busCod) return &pair;
  }
  return nullptr;
}

// Looks up without inserting, unlike [] on a map, so asking for BRDNBR does not add an empty field
// to the record.
std::string Field(const PayRecord& record, const char* name) {
  const auto found = record.find(name);
  return found == record.end() ? std::string() : found->second;
}

// The business mode, or empty when none can be found.
std::string ResolveMode(const std::string& busCod, const PayRecord& summary, bool direct) {
  // An explicit BUSMOD wins over everything. The fixed direct mode applies only when MODALS is
  // empty as well; otherwise the table lookup by code and alias decides.
  const std::string given = Field(summary, "BUSMOD");
  const std::string alias = Field(summary, "MODALS");
  if (!given.empty()) return given;
  if (direct && alias.empty()) return kDirectPaymentMode;
  return LookupBusinessMode(busCod, alias);
}

// One part of a pair and what became of it.
struct Part {
  explicit Part(std::string transactionCode) : code(std::move(transactionCode)) {}
  std::string code;
  PayRecordList records;
  PayRecordList results;
  std::string errorText;
  // Remains false for a part that is never sent, so loops over the parts skip empty ones before
  // reading it.
  bool succeeded = false;
};

}  // namespace

void SplitRecordsByBRDNBR(const PayRecordList& records, PayRecordList& without,
                          PayRecordList& with) {
  for (const PayRecord& record : records) {
    (Field(record, "BRDNBR").empty() ? without : with).push_back(record);
  }
}

int SubmitTransferPackage(const std::string& mode, PayRecordList& records, PayRecordList& results) {
  // On -3 results holds the error records of the check, and nothing has been sent.
  if (!CheckPaymentBatch(records, results)) return -3;
  if (mode.empty()) throw TException("SDK0068");
  TIniPlus request;
  request.PutProperty("NTOPRMODX", {{"BUSMOD", mode}, {"RSV50Z", "Y"}}, 0);
  request.SetVecProperty("NTOPRTRFX", records);
  TIniPlus reply;
  legacy::HostLink().Comm(kLegacyNormalMode, "NTOPRTRF", request, reply);
  // A reply without the section gives an empty list rather than an error.
  results = reply.IsSectionExist("NTOPRRTNZ") ? reply["NTOPRRTNZ"] : PayRecordList();
  // The limit is inclusive: 30 records still return their results, 31 return an empty list with
  // the same 0.
  if (records.size() <= kPaymentResultThreshold) {
    CompletePayResults(records, results, "");
  } else {
    results.clear();
  }
  return 0;
}

int SubmitPaymentPackages(const std::string& rCode, const std::string& dCode,
                          const std::string& mode, PayRecordList& results, PayRecordList records) {
  if (!CheckPayRecordBatch(records, results)) return -3;
  // The order matches the split below: index 0 takes the records without BRDNBR, index 1 those
  // with it.
  Part parts[2] = {Part(rCode), Part(dCode)};
  SplitRecordsByBRDNBR(records, parts[0].records, parts[1].records);
  std::string lastError;
  bool anySucceeded = false;
  bool manySubmitted = false;
  for (Part& part : parts) {
    if (part.records.empty()) continue;
    // A refusal is noted and the loop goes on, so the second part is sent even if the first
    // failed.
    part.succeeded =
        SendPayRecords(part.code, mode, part.records, part.errorText, part.results) == 0;
    if (part.succeeded) {
      anySucceeded = true;
      // Only accepted parts count. A refused part of 40 records leaves the flag unset, and the
      // replies of the other part are still returned.
      manySubmitted = manySubmitted || part.records.size() > kPaymentResultThreshold;
    } else {
      lastError = part.errorText;
    }
  }
  // When both parts were refused, the text of the second one is raised, as it overwrote the first.
  if (!anySucceeded) throw TException(lastError);
  // The threshold concerns the packages the host took: a refused part always reports a failure
  // record for each of its payments, so that no refused payment passes for submitted.
  results.clear();
  for (Part& part : parts) {
    if (part.records.empty()) continue;
    if (!part.succeeded) {
      PayRecordList failures;
      CompletePayResults(part.records, failures, part.errorText);
      results.insert(results.end(), failures.begin(), failures.end());
    } else if (!manySubmitted) {
      results.insert(results.end(), part.results.begin(), part.results.end());
    }
  }
  return 0;
}

int SubmitPayments(PayRecordList& results, std::string& errorText, PayRecordList records,
                   PayRecord summary) {
  results.clear();
  const int maximum = legacy::SysProperties().GetMaxPackageOpr();
  // An empty batch is refused with the same message as one that is too large. The cast makes the
  // comparison signed, matching the type of maximum.
  if (records.empty() || static_cast<int64_t>(records.size()) > maximum) {
    errorText = legacy::MessageWithArguments("SDK0071", std::to_string(maximum));
    return -3;
  }
  const std::string busCod = Field(summary, "BUSCOD");
  const PaymentPair* pair = FindPair(busCod);
  if (pair == nullptr && busCod != kTransferCode) {
    errorText = "SDK0072";
    return -3;
  }
  // Without a pair the direct flag is false, so the transfer code gets its mode from BUSMOD or the
  // lookup, not from the fixed direct mode.
  const std::string mode = ResolveMode(busCod, summary, pair != nullptr && pair->direct);
  if (mode.empty()) {
    errorText = "SDK0069";
    return -3;
  }
  if (pair == nullptr) return SubmitTransferPackage(mode, records, results);
  // The records are this function's own copy, so they can be moved on; the caller's list stays as
  // it was.
  return SubmitPaymentPackages(pair->rCode, pair->dCode, mode, results, std::move(records));
}
