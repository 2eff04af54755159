/*
 * Gives the legacy query and payment code its access to the process-wide objects, along with small
 * helpers for amounts, record counts and message texts. The accessors differ in how they treat a
 * missing object: the host link raises, the parameter tables and the clock fall back on another
 * source, and the finance filter reports false. ContinuationBound is created after the first
 * exchange of a host loop and asked before each further one.
 */
#include "sdk/business/legacy/legacy_services.h"

#include <algorithm>
#include <string>
#include <utility>

#include "framework/bindings/t_qv_com.h"
#include "framework/packets/data_processor.h"
#include "framework/system/t_base_info.h"
#include "framework/system/t_corp_info.h"
#include "framework/system/t_sys_property.h"
#include "framework/types/t_exception.h"
#include "sdk/hostcall/exchange_bound.h"
#include "sdk/hostcall/global_var.h"

namespace legacy {

TQVCom& HostLink() {
  TQVCom* com = g_QVCom;
  if (com == nullptr) throw TException(kNoHostLinkMessage);
  return *com;
}

TSysProperty& SysProperties() {
  if (g_SysProperty != nullptr) return *g_SysProperty;
  // Built on the first call that needs it and kept until the process ends, so the returned
  // reference stays valid.
  static TSysProperty standIn("QvSdk");
  return standIn;
}

std::string ServerDateTime() {
  if (g_GlobalVar != nullptr) return g_GlobalVar->GetDateTime();
  return TBaseInfo().GetServerTime().GetDateTime();
}

std::string ServerDate() { return ServerDateTime().substr(0, 8); }

bool FilterByFinanceFormat(QVProperty& record, const std::string& format) {
  if (g_GlobalVar == nullptr) return false;
  // The local shared pointer keeps the processor alive until the filter has finished.
  const std::shared_ptr<const DataProcessor> processor = g_GlobalVar->GetDataProcessor();
  return processor != nullptr && processor->Filter(record, format);
}

std::map<std::string, std::string> CompanyTable() { return TCorpInfo().GetPropCorps(); }

std::string CompanyName(const std::map<std::string, std::string>& companies,
                        const std::string& number) {
  const auto found = companies.find(number);
  return found == companies.end() ? std::string() : found->second;
}

// The characters are not checked, so the text must have passed the amount test before. "-12.5"
// gives the integer part 12 and the decimal 5 with one place, padded to 5000, hence -125000.
// Thirteen integer digits stay below 10 to the 17th after scaling, well inside 64 bits.
int64_t AmountInTenThousandths(const std::string& amount) {
  size_t at = 0;
  bool negative = false;
  if (at < amount.size() && (amount[at] == '+' || amount[at] == '-')) {
    negative = amount[at] == '-';
    ++at;
  }
  int64_t value = 0;
  for (; at < amount.size() && amount[at] != '.'; ++at) value = value * 10 + (amount[at] - '0');
  int64_t decimals = 0;
  int places = 0;
  if (at < amount.size()) {
    for (++at; at < amount.size() && places < 4; ++at, ++places) {
      decimals = decimals * 10 + (amount[at] - '0');
    }
  }
  // Padding gives each digit its weight: ".5" becomes 5000 while ".05" becomes 500.
  for (; places < 4; ++places) decimals *= 10;
  value = value * 10000 + decimals;
  return negative ? -value : value;
}

int RecordCount(const QVIniPlus& packet, const std::string& section) {
  // A negative section size is turned into zero, so callers can compare with zero and loop without
  // a further test.
  return std::max(packet.GetSectionSize(section), 0);
}

std::string MessageWithArguments(const std::string& id, const std::string& first) {
  return id + "  ;" + first;
}

std::string MessageWithArguments(const std::string& id, const std::string& first,
                                 const std::string& second) {
  return id + "  ;" + first + " ;" + second;
}

ContinuationBound::ContinuationBound(std::string code)
    : code_(std::move(code)), limit_(HostCallExchangeLimit()) {}

// The count starts at 1 for the exchange made before the first call. With a limit of 3, two calls
// pass and the third raises. The repeated key is tested first, so a host that stands still is
// reported as such even at the limit.
void ContinuationBound::Next(const std::string& sentKey, const std::string& receivedKey) {
  if (sentKey == receivedKey) {
    throw TException(MessageWithArguments(kLegacyRepeatedKeyMessage, code_));
  }
  if (++exchanges_ > limit_) {
    throw TException(
        MessageWithArguments(kLegacyExchangeLimitMessage, code_, std::to_string(limit_)));
  }
}

}  // namespace legacy
