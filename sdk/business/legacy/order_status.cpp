/*
 * Queries the status of a merchant's orders in a loop of host exchanges and joins the replies into
 * flat records. QueryOrderStatus first completes the criteria, then collects replies, sending each
 * one back as the next request until one arrives without order records. Only then does it go
 * through the kept replies and let CopyMatch add order and bill fields to each status record.
 * Matching stays within one reply, so a status record is not completed from another.
 */
#include "sdk/business/legacy/order_status.h"

#include <string>
#include <vector>

#include "framework/bindings/t_qv_com.h"
#include "framework/config/qv_ini_plus.h"
#include "framework/system/t_corp_info.h"
#include "framework/system/t_user_info.h"
#include "framework/types/t_exception.h"
#include "sdk/business/legacy/legacy_services.h"

namespace {

constexpr char kStatusSection[] = "NTMRVSTSY";
constexpr char kOrderSection[] = "NTORDSTSZ";
constexpr char kBillSection[] = "NTB2BECDZ";
constexpr const char* kOrderFields[] = {"CCYNBR", "ENDAMT", "REFORD", "SUBORD", "ENDDAT",
                                        "ORDSTA", "STSCOD", "ERRDSP", "SUCSEQ", "STLTYP"};
constexpr const char* kBillFields[] = {"BILNBR", "ACCNBR", "CTRNBR", "CTRDSP"};

// A user without the merchant flag and a corporation without a merchant value raise the same id,
// so the caller cannot tell them apart.
std::string MerchantValue() {
  if (!TUserInfo().GetMchUser()) throw TException("SDK0135");
  const std::string merchant = TCorpInfo().GetYurMch();
  if (merchant.empty()) throw TException("SDK0135");
  return merchant;
}

// Copies the named fields of the first record of the section whose keys match the status
// record's, each under the prefix.
template <size_t N>
void CopyMatch(const QVIniPlus& reply, const char* section, const char* prefix,
               const char* const (&fields)[N], QVProperty& status) {
  const int count = legacy::RecordCount(reply, section);
  for (int i = 0; i < count; ++i) {
    QVProperty candidate = reply.GetProperty(section, i);
    // Sequence and sub-sequence must both agree. Without a match the status record gets none of
    // the prefixed fields, not even empty ones.
    if (candidate["SEQNBR"] != status["SEQNBR"] || candidate["SUBSEQ"] != status["SUBSEQ"]) {
      continue;
    }
    // The prefix keeps the copies apart from the status record's own fields: CCYNBR of an order
    // becomes ORDCCYNBR.
    for (const char* field : fields) status[prefix + std::string(field)] = candidate[field];
    return;
  }
}

QVIniPlus Exchange(const QVIniPlus& request) {
  QVIniPlus reply;
  legacy::HostLink().Comm(kLegacyNormalMode, "NTORDSTS", request, reply);
  return reply;
}

}  // namespace

void QueryOrderStatus(QVProperty& criteria, QVPropertyVector& records) {
  MerchantValue();
  records.clear();
  if (criteria["BEGSEQ"].empty()) throw TException("SDK0136");
  // A missing end closes the range at its beginning, so BEGSEQ alone asks for a single sequence
  // number.
  if (criteria["ENDSEQ"].empty()) criteria["ENDSEQ"] = criteria["BEGSEQ"];
  if (criteria["ENDSUB"].empty()) criteria["ENDSUB"] = criteria["BEGSUB"];
  criteria["INQTYP"] = "B";
  criteria["BEGMCH"] = MerchantValue();
  criteria["ENDMCH"] = MerchantValue();

  QVIniPlus request;
  request.PutProperty("NTORDSTSX", criteria, 0);
  // This first exchange is the one that the bound already counts when it is created.
  std::vector<QVIniPlus> replies{Exchange(request)};
  legacy::ContinuationBound bound("NTORDSTS");
  std::string sent = request.ToString();
  // The reply that ends the loop is kept too, and its status records are part of the output.
  while (legacy::RecordCount(replies.back(), kOrderSection) > 0) {
    const std::string echo = replies.back().ToString();
    // Has to run before the next exchange, comparing the text last sent with the reply about to be
    // echoed.
    bound.Next(sent, echo);
    sent = echo;
    request = replies.back();
    replies.push_back(Exchange(request));
  }

  // Filled aside and moved over at the end, so a failure on the way does not hand out a partial
  // list.
  QVPropertyVector output;
  for (const QVIniPlus& reply : replies) {
    const int count = legacy::RecordCount(reply, kStatusSection);
    for (int i = 0; i < count; ++i) {
      QVProperty status = reply.GetProperty(kStatusSection, i);
      CopyMatch(reply, kOrderSection, "ORD", kOrderFields, status);
      CopyMatch(reply, kBillSection, "BIL", kBillFields, status);
      output.push_back(std::move(status));
    }
  }
  records = std::move(output);
}
