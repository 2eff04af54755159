// What the legacy query and payment bodies take from the module: the host link, the system
// parameter tables, the server clock, the finance formats and the company table, each read in one
// place, and the bound on the host loops that a continuation value drives.
//
// The module's start routine creates the process-wide objects (g_QVCom, g_SysProperty,
// g_GlobalVar) before any body runs; the accessors below report a missing host link as a
// TException with a message id instead of following a null pointer. The system parameter tables
// live in the global store, so a TSysProperty holds no data and a stand-in reads the same tables.
//
// Threads: no state of its own; every accessor reads the process-wide objects, which guard
// themselves, and the store of the calling thread.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "framework/config/qv_ini_plus.h"
#include "framework/types/qv_property.h"

class DataProcessor;
class TQVCom;
class TSysProperty;

// Host-call modes of the legacy bodies.
inline constexpr int32_t kLegacyNormalMode = 2002;
inline constexpr int32_t kLegacyNoticeMode = 2007;

// Message ids of the legacy bodies' own failures.
// A bad record of the transaction supplements: "SDK0006  ;" position " ;" reason.
inline constexpr char kBadSupplementRecordMessage[] = "SDK0006";
// A host loop past the exchange bound: "SDK0189  ;" code " ;" bound.
inline constexpr char kLegacyExchangeLimitMessage[] = "SDK0189";
// A host loop whose continuation did not move on: "SDK0190  ;" code.
inline constexpr char kLegacyRepeatedKeyMessage[] = "SDK0190";
// No host link in the module (QVSDK not started).
inline constexpr char kNoHostLinkMessage[] = "SDK0191";

namespace legacy {

// The module's QVCom binding; TException kNoHostLinkMessage when the module has none.
TQVCom& HostLink();
// The module's system parameter tables, or a stand-in over the same store tables.
TSysProperty& SysProperties();
// The server's date (yyyymmdd) and date and time (yyyymmddhhmmss) by the module's server clock
// (g_GlobalVar); without one, by the store's recorded time difference.
std::string ServerDate();
std::string ServerDateTime();
// Cuts the record down to the named finance format (DataProcessor::Filter) of the module's
// processor; false, the record unchanged, when there is no processor or the format has no fields.
bool FilterByFinanceFormat(QVProperty& record, const std::string& format);
// A copy of the company table (company number -> name) of the store; TException on a store fault.
std::map<std::string, std::string> CompanyTable();
// The name of the company in the table; empty when it is not listed.
std::string CompanyName(const std::map<std::string, std::string>& companies,
                        const std::string& number);

// An amount text that passes IsCurrency (sign, at most 13 integer digits, at most 2 decimals) as
// an exact count of ten-thousandths, which always fits 64 bits.
int64_t AmountInTenThousandths(const std::string& amount);

// The number of records of a reply section; an absent section has none.
int RecordCount(const QVIniPlus& packet, const std::string& section);

// The message text "id  ;" followed by the arguments joined by " ;".
std::string MessageWithArguments(const std::string& id, const std::string& first);
std::string MessageWithArguments(const std::string& id, const std::string& first,
                                 const std::string& second);

// Counts the exchanges of one host loop. Next raises TException kLegacyExchangeLimitMessage once
// the loop would pass HostCallExchangeLimit() exchanges, and kLegacyRepeatedKeyMessage when the
// host hands back the continuation it was just sent (the loop would never end).
class ContinuationBound {
 public:
  explicit ContinuationBound(std::string code);

  // Before the next exchange of a loop whose continuation is sentKey -> receivedKey.
  void Next(const std::string& sentKey, const std::string& receivedKey);

 private:
  std::string code_;
  int64_t limit_;
  int64_t exchanges_ = 1;
};

}  // namespace legacy
