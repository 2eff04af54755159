// The user's new notices (the notice service NTNFISQRZ, mode 2007): fetched, decoded into flat
// records and written as one text; acknowledged to the host only once the caller has handed the
// text over whole, so that a caller that cannot deliver them (a short buffer, a failure on the
// way) leaves them with the host for the next call.
//
// Notices of the three built-in codes get display texts, amount handling and their output format
// (SDK_ + the code from its third character); codes listed in the notice configuration
// (section QVSDK-NOTICE) are delivered with their decoded fields and flags only; any other code is
// dropped and logged (code and serial), and acknowledged with the rest.
//
// Runs on the calling thread over the module's host link, tables and notice configuration; no
// lock of its own; failures raise TException with the exchange's text.
#pragma once

#include <string>
#include <vector>

#include "framework/types/qv_string.h"

// What a query leaves to acknowledge.
struct NoticeHandOver {
  // The reply held notices: the acknowledgement is due once the text was handed over.
  bool pending = false;
  // The serial number up to which the host is to consider the notices delivered (NTNFIMAXZ).
  QVString acknowledgeUpTo;
  // The serial numbers of the delivered notices, in text order.
  std::vector<QVString> delivered;
};

inline constexpr char kNoticeCreditCode[] = "NCCRTTRS";
inline constexpr char kNoticeDebitCode[] = "NCDBTTRS";
inline constexpr char kNoticeDirectPayCode[] = "NCDRTPAY";

// Asks the host for the user's notices. When the reply holds at least one, text is replaced by
// the output text (empty when every notice was dropped) and the hand-over is pending; otherwise
// text keeps its content and nothing is due. Nothing is acknowledged here.
NoticeHandOver QueryNewNotices(QVString& text);
// After the caller handed the whole text on: acknowledges a pending hand-over (AckNotices).
void ConfirmNoticeHandOver(const NoticeHandOver& handOver);
// Acknowledges every notice up to the serial number.
void AckNotices(const QVString& serial);
