// The paged bill lists of one pattern and the combined pending-answer query, which lists the
// pending answers of an account per business code and fetches their bill details in batches.
#include <algorithm>

#include "sdk/business/bank_bills/bank_bill_mgr.h"
#include "sdk/business/bank_bills/bill_checks.h"
#include "sdk/hostcall/call_frequency.h"
#include "sdk/hostcall/interface_helpers.h"

namespace {

constexpr char kPendingSection[] = "NTWATANSY";
constexpr char kPendingListSection[] = "NTWATANSZ";
constexpr char kDetailSection[] = "NTDRFDTLY";
// The pending-answer list of every business code.
constexpr char kAnyBusinessCode[] = "**";
// The most records of one detail batch (what the detail query accepts).
constexpr size_t kDetailBatch = 50;

QVString ListSectionOf(const QVString& code) {
  if (code == "NTDCILST") return "NTDCILSTY";
  if (code == "NTDCIROL") return "NTDCIROLY";
  if (code == "NTQUOAST") return "NTQUOASTY";
  return kPendingSection;  // NTWATANS, NTINQCNL
}

}  // namespace

int PBankBill::QueryPagedList(const QVString& code, QVIniPlus& request, QVIniPlus& reply,
                              QVString& error) {
  return RunPagedList(code, request, reply, error, true);
}

int PBankBill::RunPagedList(const QVString& code, QVIniPlus& request, QVIniPlus& reply,
                            QVString& error, bool checkFrequency) {
  const QVString section = ListSectionOf(code);
  if (section == kPendingSection && request.GetField(section, "BUSCOD", 0).empty()) {
    request.PutField(section, "BUSCOD", kAnyBusinessCode, 0);
  }
  if (!CheckInterfaces(request, section, error)) return -3;
  return bank_bills::SendQuery(code, request, reply, error, section, true, checkFrequency);
}

// The inner queries run without the frequency check: the combined query is checked once before
// them and stamped once after them.
int PBankBill::QueryPendingAnswersEx(const QVString&, QVIniPlus& request, QVIniPlus& reply,
                                     QVString& error) {
  error = CheckCallFrequency(FREQ_QUERY);
  if (!error.empty()) return -1;
  if (!CheckInterfaces(request, kPendingSection, error)) return -3;

  QVProperty criteria = request.GetProperty(kPendingSection, 0);
  const QVString account = criteria.GetValue("ACCNBR");
  QVStringVector businessCodes = criteria.GetValue("BUSCOD").Split(";", false);
  if (businessCodes.empty()) businessCodes.push_back(kAnyBusinessCode);

  QVPropertyVector answers;
  for (const QVString& businessCode : businessCodes) {
    criteria["BUSCOD"] = businessCode;
    QVIniPlus listRequest;
    listRequest.PutProperty(kPendingSection, criteria, 0);
    QVIniPlus listReply;
    if (RunPagedList("NTWATANS", listRequest, listReply, error, false) != 0) return -1;
    answers.Append(listReply.GetVecProperty(kPendingListSection));
  }
  if (answers.empty()) return 0;

  for (size_t first = 0; first < answers.size(); first += kDetailBatch) {
    QVPropertyVector details;
    const size_t last = std::min(answers.size(), first + kDetailBatch);
    for (size_t i = first; i < last; ++i) {
      QVProperty detail;
      detail["BILNBR"] = answers[i].GetValue("BILNBR");
      detail["OWNEAC"] = account;
      details.push_back(detail);
    }
    QVIniPlus detailRequest;
    detailRequest.SetVecProperty(kDetailSection, details);
    QVIniPlus detailReply;
    if (FetchBillDetails("NTECDBCH", detailRequest, detailReply, error, false) != 0) return -1;
    reply.Add(detailReply);
  }
  reply.SetVecProperty(kPendingListSection, answers);
  StampCallFrequency(FREQ_QUERY);
  return 0;
}
