/*
 * Puts together the text blocks that the communication log stores for an exchange, and reads the
 * login name back out of a finished block. Both builders pass each packet through Body, which
 * masks and perhaps shortens it; the send entry then converts the result to GBK.
 */
#include "manager/core/processing/exchange_log_entries.h"

#include "framework/text/code_page_text.h"
#include "manager/core/processing/password_mask.h"
#include "qvplatform/literal_text.h"

namespace manager {
namespace {

constexpr char kInfoEnd[] = "</INFO>";
constexpr char kRootEnd[] = "</ZRTSDKPGK>";

std::string Body(const std::string& text, bool shortForm, const char* afterInfo) {
  // Masking comes first, so both the short and the whole form are cut from masked text, and
  // infoEnd is an offset into that text, not into the original.
  const std::string masked = MaskPasswordFields(text);
  const size_t infoEnd = masked.find(kInfoEnd);
  if (!shortForm || infoEnd == std::string::npos) return masked;
  // sizeof counts the closing null, hence the minus one: "</INFO>" found at 40 keeps the first 47
  // bytes.
  return masked.substr(0, infoEnd + sizeof kInfoEnd - 1) + afterInfo + kRootEnd;
}

std::string ReceiveLine(const LocalStamp& received, const std::string& address) {
  return "receive: ------ " + FormatStamp(received, true) + "  IP: " + address;
}

// The bodies are converted, not the whole entry, so that the entry's own texts (the full-width
// colon) keep their GBK bytes.
std::string ToGbk(const std::string& text, int encoding) {
  if (encoding == 1) return Big5ToGB(text);
  if (encoding == 2) return Utf8ToGBK(text);
  return text;
}

}  // namespace

std::string BuildReceiveEntry(const LocalStamp& received, const std::string& request,
                              const std::string& address) {
  // The request has not been parsed at this point, so its encoding is unknown and its bytes stay
  // as received.
  return ReceiveLine(received, address) + "\r\n" + Body(request, true, "\r\n") + "\r\n\r\n";
}

std::string BuildSendEntry(const SendEntryFacts& facts, const std::string& request,
                           const std::string& response) {
  const bool shortForm = facts.shortLog || facts.corporationListed;
  return ReceiveLine(facts.received, facts.address) + " USRNBR" + platform::Cp936(u8"：") +
         facts.user.GetValue("USRNBR") + "\r\n" +
         ToGbk(Body(request, shortForm, "\r\n"), facts.encoding) + "\r\n\r\nsend: ------ " +
         FormatStamp(facts.sent, true) +
         "    waiting time: " + std::to_string(facts.waitMilliseconds) + " ms\r\n" +
         ToGbk(Body(response, shortForm, ""), facts.encoding) + "\r\n\r\n\r\n";
}

std::string EntryLoginName(const std::string& entry) {
  static constexpr char kOpen[] = "<LGNNAM>";
  const size_t open = entry.find(kOpen);
  if (open == std::string::npos) return std::string();
  // For "<LGNNAM>abc</LGNNAM>" at 0, start is 8 and close is 11, which gives "abc".
  const size_t start = open + sizeof kOpen - 1;
  const size_t close = entry.find("</LGNNAM>", start);
  if (close == std::string::npos) return std::string();
  return entry.substr(start, close - start);
}

}  // namespace manager
