// The texts of the communication log's entries for one request exchange.
//
// Receive entry:
//   "receive: ------ " yyyy-mm-dd hh:nn:ss:zzz "  IP: " address CR LF
//   request body CR LF CR LF
// Send entry:
//   "receive: ------ " yyyy-mm-dd hh:nn:ss:zzz "  IP: " address " USRNBR：" USRNBR CR LF
//   request body CR LF CR LF
//   "send: ------ " yyyy-mm-dd hh:nn:ss:zzz "    waiting time: " milliseconds " ms" CR LF
//   response body CR LF CR LF CR LF
//
// A receive entry's request body is the request up to and with its first "</INFO>" followed by
// CR LF "</ZRTSDKPGK>", or the whole request when it holds no "</INFO>". In a send entry each body
// takes that short form (the response's without the CR LF) only when the text holds "</INFO>"
// and the request failed for its login (short-log flag) or the user's corporation is listed for
// short logs; otherwise it is whole. A send entry's bodies are brought from the request's
// encoding (1 BIG5, 2 UTF-8) into GBK. The password fields are masked in every body
// (password_mask.h).
//
// The file-name prefix of an entry is its login name: the text between the first "<LGNNAM>" and
// the next "</LGNNAM>", empty when either is missing; a receive entry appends "(Request)".
//
// Stateless; any thread.
#pragma once

#include <string>

#include "framework/types/qv_property.h"
#include "manager/core/logs/log_time.h"

namespace manager {

std::string BuildReceiveEntry(const LocalStamp& received, const std::string& request,
                              const std::string& address);

struct SendEntryFacts {
  LocalStamp received;
  LocalStamp sent;
  std::string address;
  QVProperty user;  // USRNBR and CORNBR are read
  int encoding = 0;
  bool shortLog = false;
  bool corporationListed = false;  // CORNBR is a key of the short-log list
  int waitMilliseconds = 0;
};

std::string BuildSendEntry(const SendEntryFacts& facts, const std::string& request,
                           const std::string& response);

// The login name of an entry, or empty.
std::string EntryLoginName(const std::string& entry);

}  // namespace manager
