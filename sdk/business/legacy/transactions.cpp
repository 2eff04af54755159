/*
 * Queries account transactions and their supplements, and turns the raw replies into records ready
 * for display. The sequence and history queries store the transaction code and section names in
 * the criteria, and Exchange and CollectTransactionRecords read them back from there, so
 * WriteInterfaceKeys must run first. History follows a continuation key and adds up totals page by
 * page; a sequence query makes one exchange. Supplements take a separate path in batches and do
 * not use those criteria keys. Records and summaries are appended to the caller's lists, and only
 * the supplement query empties its output first.
 */
#include "sdk/business/legacy/transactions.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "framework/bindings/t_qv_com.h"
#include "framework/common/check_data.h"
#include "framework/system/t_sys_property.h"
#include "framework/text/amount_text.h"
#include "framework/text/validators.h"
#include "framework/types/str_util.h"
#include "framework/types/t_exception.h"
#include "qvplatform/literal_text.h"
#include "sdk/business/legacy/legacy_services.h"
#include "sdk/dispatch/error_translation.h"

namespace {

// These four are keys in the criteria, not section names; the values stored under them name the
// transaction and its sections.
constexpr char kReqInterface[] = "ReqInterface";
constexpr char kReqInterfaceX[] = "ReqInterfaceX";
constexpr char kResInterfaceS[] = "ResInterfaceS";
constexpr char kResInterfaceM[] = "ResInterfaceM";
constexpr char kSupplementSection[] = "NTQTSBSIZ2";
constexpr char kNoValueDate[] = "00000000";
constexpr char kLowestAmount[] = "0.00";
constexpr char kHighestAmount[] = "9999999999999.99";
constexpr char kContinuationSection[] = "NTQACCTNY";
constexpr char kContinuationField[] = "CTNDTA";
constexpr size_t kMaxSequenceLength = 9;

// Splits a signed amount into a debit or a credit column. For "-12.50" the minus is removed,
// TRSAMTD becomes "12.50" and AMTCDR "D", while TRSAMT keeps its sign. An amount without a minus,
// zero included, counts as credit.
void SplitAmount(QVProperty& record) {
  std::string amount = record["TRSAMT"];
  const size_t minus = amount.find('-');
  if (minus == std::string::npos) {
    record["C_TRSAMTC"] = CurrencyToStrF(amount);
    record["TRSAMTC"] = amount;
    record["AMTCDR"] = "C";
  } else {
    amount.erase(minus, 1);
    record["C_TRSAMTD"] = CurrencyToStrF(amount);
    record["TRSAMTD"] = amount;
    record["AMTCDR"] = "D";
  }
  // Formatted from the amount after the minus was removed, so the direction shows only in AMTCDR
  // and in which column is filled.
  record["C_TRSAMT"] = CurrencyToStrF(amount);
}

// The texts are converted to code page 936 for the caller. Any other flag leaves C_RSVFLG unset.
void SetReversalText(QVProperty& record) {
  const QVString& flag = record["RSVFLG"];
  if (flag == "*") {
    record["C_RSVFLG"] = platform::Cp936(u8"冲帐");
  } else if (flag == "X") {
    record["C_RSVFLG"] = platform::Cp936(u8"补帐");
  }
}

void SetValueDate(QVProperty& record) {
  // A reference, so clearing it empties VLTDAT in the record itself. A date of eight zeros means
  // none, and C_VLTDAT is then not written.
  QVString& date = record["VLTDAT"];
  if (date == kNoValueDate) {
    date.clear();
  } else {
    record["C_VLTDAT"] = DisplayDate(date, false);
  }
}

void SetFormCode(QVProperty& record) {
  const std::string reserved = record["RSV30Z"];
  // Takes the form code from behind a leading "**": "**AB12" gives FRMCOD "AB12". The bare marker
  // is only two bytes long and sets nothing.
  if (reserved.size() > 2 && reserved.compare(0, 2, "**") == 0) {
    record["FRMCOD"] = reserved.substr(2);
  }
}

// Changes the caller's criteria, and the four entries remain there after the query.
void WriteInterfaceKeys(QVProperty& criteria, const char* code, const char* requestSection,
                        const char* summarySection, const char* recordSection) {
  criteria[kReqInterface] = code;
  criteria[kReqInterfaceX] = requestSection;
  criteria[kResInterfaceS] = summarySection;
  criteria[kResInterfaceM] = recordSection;
}

void Exchange(const QVProperty& criteria, const QVIniPlus& request, QVIniPlus& reply) {
  legacy::HostLink().Comm(kLegacyNormalMode, criteria.GetValue(kReqInterface), request, reply);
}

}  // namespace

void CollectTransactionRecords(QVProperty& criteria, const std::vector<QVIniPlus>& replies,
                               QVPropertyVector& records) {
  // Relies on the record section name set by WriteInterfaceKeys and on APDFLG from the caller.
  // Rows are appended in reply order, after whatever records already holds.
  const std::string section = criteria[kResInterfaceM];
  const bool supplements = criteria["APDFLG"] == "Y";
  for (const QVIniPlus& reply : replies) {
    const int count = legacy::RecordCount(reply, section);
    for (int i = 0; i < count; ++i) {
      QVProperty record = reply.GetProperty(section, i);
      if (supplements) {
        // Row i of the supplement section belongs to row i of the record section. The merge comes
        // before the derived fields, so those are computed from the merged record.
        record.Merge(reply.GetProperty(kSupplementSection, i));
        record["APDFLG"] = criteria["APDFLG"];
      }
      SplitAmount(record);
      record["C_TRSBLV"] = CurrencyToStrF(record["TRSBLV"]);
      SetReversalText(record);
      SetValueDate(record);
      SetFormCode(record);
      records.push_back(std::move(record));
    }
  }
}

void QueryTransactionsBySequence(QVProperty& criteria, QVPropertyVector& records,
                                 QVPropertyVector& summary, int /*unused*/) {
  CheckBranchNumber(criteria["BBKNBR"]);
  CheckAccountNumber(criteria["ACCNBR"]);
  CheckYesNoFlag(criteria["APDFLG"]);
  CheckDate(criteria["TRSDAT"]);
  // Nine bytes pass and ten are refused; this check looks only at the length.
  if (criteria["TRSSEQ"].size() > kMaxSequenceLength) throw TException("SDK0188");
  // Has to precede the request, because the section name for PutProperty is read back from the
  // criteria.
  WriteInterfaceKeys(criteria, "NTRBPTRS", "NTRBPTRSX1", "NTRBPTRSZ1", "NTQACTRSZ2");
  QVIniPlus request;
  request.PutProperty(criteria[kReqInterfaceX], criteria, 0);
  // A list of one reply, so that the single exchange can use the same collecting function as the
  // paged history.
  std::vector<QVIniPlus> replies(1);
  Exchange(criteria, request, replies[0]);
  summary.push_back(replies[0].GetProperty(criteria[kResInterfaceS], 0));
  CollectTransactionRecords(criteria, replies, records);
}

namespace {

// Running sums over all pages of a history query, taken from the first summary record of each
// page.
struct HistoryTotals {
  int32_t debitCount = 0;
  int32_t creditCount = 0;
  double debitAmount = 0;
  double creditAmount = 0;

  void Add(const QVIniPlus& reply, const std::string& section) {
    debitCount += StrUtil::ToInt(reply.GetField(section, "DBTNBR", 0));
    creditCount += StrUtil::ToInt(reply.GetField(section, "CRTNBR", 0));
    // Debits are summed by absolute value: pages with "-100.00" and "-50.00" make 150. Credits are
    // added with the sign they carry.
    debitAmount += std::fabs(CurrencyToDouble(reply.GetField(section, "DBTAMT", 0)));
    creditAmount += CurrencyToDouble(reply.GetField(section, "CRTAMT", 0));
  }
};

// The default limits are filled in first, so an omitted amount is not tested as an empty string.
// They are written to the caller's criteria and remain there.
void CheckHistoryCriteria(QVProperty& criteria) {
  if (criteria["LOWAMT"].empty()) criteria["LOWAMT"] = kLowestAmount;
  if (criteria["HGHAMT"].empty()) criteria["HGHAMT"] = kHighestAmount;
  if (!IsCurrency(criteria["LOWAMT"])) throw TException("SDK0004");
  if (!IsCurrency(criteria["HGHAMT"])) throw TException("SDK0005");
  CheckBranchNumber(criteria["BBKNBR"]);
  CheckAccountNumber(criteria["ACCNBR"]);
  CheckDebitCreditFlag(criteria["AMTCDR"]);
  CheckYesNoFlag(criteria["APDFLG"]);
  CheckDateSpan(criteria["BGNDAT"], criteria["ENDDAT"], kHistoryDaySpan);
}

// Combines the totals with the account, dates and codes of the criteria, not of a reply; the
// branch and currency names are looked up from those codes.
QVProperty HistorySummary(QVProperty& criteria, const HistoryTotals& totals) {
  TSysProperty& properties = legacy::SysProperties();
  QVProperty summary;
  summary["DebitCount"] = std::to_string(totals.debitCount);
  summary["DebitAmount"] = CurrencyToStrF(StrUtil::DoubleToString(totals.debitAmount));
  summary["CreditCount"] = std::to_string(totals.creditCount);
  summary["CreditAmount"] = CurrencyToStrF(StrUtil::DoubleToString(totals.creditAmount));
  summary["BGNDAT"] = criteria["BGNDAT"];
  summary["ENDDAT"] = criteria["ENDDAT"];
  summary["ACCNBR"] = criteria["ACCNBR"];
  summary["C_BBKNBR"] = properties.GetC_BbkNbr(criteria["BBKNBR"]);
  summary["C_CCYNBR"] = properties.GetC_CcyNbr(criteria["CCYNBR"]);
  return summary;
}

}  // namespace

void QueryTransactionHistory(QVProperty& criteria, QVPropertyVector& result, bool history) {
  CheckHistoryCriteria(criteria);
  // The flag changes only the transaction and its request section. Both variants answer in the
  // same two sections, so everything after this is shared.
  if (history) {
    WriteInterfaceKeys(criteria, "NTQACHST", "NTQACHSTX", "NTQACTRSZ1", "NTQACTRSZ2");
  } else {
    WriteInterfaceKeys(criteria, "NTQACTDT", "NTQACTDTX", "NTQACTRSZ1", "NTQACTRSZ2");
  }
  const std::string summarySection = criteria[kResInterfaceS];
  QVIniPlus request;
  request.PutProperty(criteria[kReqInterfaceX], criteria, 0);
  // The first request carries an empty continuation key to start at the beginning.
  request.PutField(kContinuationSection, kContinuationField, "", 0);

  std::vector<QVIniPlus> replies;
  HistoryTotals totals;
  legacy::ContinuationBound bound(criteria[kReqInterface]);
  std::string sent;
  for (;;) {
    QVIniPlus reply;
    Exchange(criteria, request, reply);
    // The totals and the key must be read before the reply is moved into the list below.
    totals.Add(reply, summarySection);
    const std::string received = reply.GetField(kContinuationSection, kContinuationField, 0);
    replies.push_back(std::move(reply));
    // A key made up of blanks counts as empty and ends the loop. A key that continues is sent back
    // exactly as received, without trimming.
    if (StrUtil::Trim(received).empty()) break;
    // Compares the key just sent with the one received, so sent may only be updated afterwards.
    bound.Next(sent, received);
    request.PutField(kContinuationSection, kContinuationField, received, 0);
    sent = received;
  }
  // The summary goes in ahead of the transactions, so the caller finds it as the first element
  // added. Nothing is appended until the last page has arrived; a failed exchange leaves result
  // untouched.
  result.push_back(HistorySummary(criteria, totals));
  CollectTransactionRecords(criteria, replies, result);
}

namespace {

// The request's copy, its ETYDAT and BBKNBR checked; a fault names the position.
QVProperty CheckedSupplementRequest(const QVProperty& request, size_t position) {
  // Works on a copy because the caller's request is const while [] needs a record it may change.
  QVProperty copy = request;
  try {
    CheckDate(copy["ETYDAT"]);
    CheckBranchNumber(copy["BBKNBR"]);
  } catch (const TException& e) {
    // Wraps the translated text of the original fault into a message with the position. The caller
    // passes its loop index, so the first request is reported as 0.
    throw TException(legacy::MessageWithArguments(kBadSupplementRecordMessage,
                                                  std::to_string(position),
                                                  TranslateErrorMessage(e.GetMessage(), true)));
  }
  return copy;
}

void AppendSupplements(const QVIniPlus& reply, QVPropertyVector& supplements) {
  TSysProperty& properties = legacy::SysProperties();
  const int count = legacy::RecordCount(reply, "NTQTSBSIZ1");
  // Rows are paired by index, which makes sense only when both sections have the same size. With 3
  // rows in each they are merged; with 3 and 2 none of the three is.
  const bool merge = reply.GetSectionSize("NTQTSBSIZ1") == reply.GetSectionSize("NTQTSBSIZ2");
  for (int i = 0; i < count; ++i) {
    QVProperty record = reply.GetProperty("NTQTSBSIZ1", i);
    if (merge) record.Merge(reply.GetProperty("NTQTSBSIZ2", i));
    record["C_BBKNBR"] = properties.GetC_BbkNbr(record["BBKNBR"]);
    record["C_ATHFLG"] =
        record["ATHFLG"] == "Y" ? platform::Cp936(u8"有") : platform::Cp936(u8"无");
    record["C_RPYBBK"] = properties.GetC_BbkNbr(record["RPYBBK"]);
    record["C_GSBBBK"] = properties.GetC_BbkNbr(record["GSBBBK"]);
    record["C_ETYDAT"] = DisplayDate(record["ETYDAT"], false);
    // Read after the merge, so RSV50Z may come from either section.
    record["REFSUB"] = record["RSV50Z"];
    supplements.push_back(std::move(record));
  }
}

}  // namespace

void QueryTransactionSupplements(const QVPropertyVector& requests, QVPropertyVector& supplements) {
  supplements.clear();
  // Every record is checked before the first batch goes out, so that a bad record never leaves
  // earlier batches sent with their replies dropped.
  QVPropertyVector checked;
  for (size_t n = 0; n < requests.size(); ++n) {
    checked.push_back(CheckedSupplementRequest(requests[n], n));
  }
  std::vector<QVIniPlus> replies;
  // Steps through the checked copies in batches; the last one may be smaller, and no requests
  // means no host call.
  for (size_t start = 0; start < checked.size(); start += kSupplementBatchSize) {
    const size_t end = std::min(checked.size(), start + kSupplementBatchSize);
    QVIniPlus request;
    for (size_t n = start; n < end; ++n) {
      // The index inside a request starts at 0 again for each batch.
      request.PutProperty("NTQTSBSIX", checked[n], static_cast<int>(n - start));
    }
    QVIniPlus reply;
    legacy::HostLink().Comm(kLegacyNormalMode, "NTQTSBSI", request, reply);
    replies.push_back(std::move(reply));
  }
  // Converted only after every exchange has succeeded, so a failure on the way leaves supplements
  // empty. The order of the batches is kept.
  for (const QVIniPlus& reply : replies) AppendSupplements(reply, supplements);
}
