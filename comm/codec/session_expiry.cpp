#include "comm/codec/session_expiry.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qvcom {
namespace {

constexpr std::string_view kExpiredCode = "FSSC020";

// The texts in code page 936.
// "FSSC020 会话失效,当前出口IP[" (session expired, current outgoing IP)
constexpr char kAddressChangedHead[] =
    "FSSC020 \xBB\xE1\xBB\xB0\xCA\xA7\xD0\xA7,\xB5\xB1\xC7\xB0\xB3\xF6\xBF\xDAIP[";
// "]与登录时出口IP[" (and the outgoing IP at log-in)
constexpr char kAddressChangedMiddle[] = "]\xD3\xEB\xB5\xC7\xC2\xBC\xCA\xB1\xB3\xF6\xBF\xDAIP[";
// "]不一致，请检查网络设置。" (differ, please check the network settings)
constexpr char kAddressChangedTail[] =
    "]\xB2\xBB\xD2\xBB\xD6\xC2\xA3\xAC\xC7\xEB\xBC\xEC\xB2\xE9\xCD\xF8\xC2\xE7\xC9\xE8\xD6\xC3\xA1"
    "\xA3";
// "FSSC020 会话失效,当前访问服务器[" (session expired, current server)
constexpr char kServerChangedHead[] =
    "FSSC020 \xBB\xE1\xBB\xB0\xCA\xA7\xD0\xA7,\xB5\xB1\xC7\xB0\xB7\xC3\xCE\xCA\xB7\xFE\xCE\xF1\xC6"
    "\xF7[";
// "]与登录时访问服务器[" (and the server at log-in)
constexpr char kServerChangedMiddle[] =
    "]\xD3\xEB\xB5\xC7\xC2\xBC\xCA\xB1\xB7\xC3\xCE\xCA\xB7\xFE\xCE\xF1\xC6\xF7[";
// "]不一致。" (differ.)
constexpr char kServerChangedTail[] = "]\xB2\xBB\xD2\xBB\xD6\xC2\xA1\xA3";
// "FSSC020 会话失效,请重新登录。" (session expired, please log in again)
constexpr char kLogInAgain[] =
    "FSSC020 \xBB\xE1\xBB\xB0\xCA\xA7\xD0\xA7,\xC7\xEB\xD6\xD8\xD0\xC2\xB5\xC7\xC2\xBC\xA1\xA3";

// The first ch at or after from that is not the second byte of a double-byte character, or npos.
size_t FindSingleByte(std::string_view text, char ch, size_t from) {
  for (size_t i = from; i < text.size(); ++i) {
    if (text[i] == ch) return i;
    if (static_cast<uint8_t>(text[i]) >= 0x80) ++i;
  }
  return std::string_view::npos;
}

// The text between the next "[" at or after from and the next "]" after it; false when a
// bracket is missing. next receives the position after the "]".
bool NextBracketed(std::string_view text, size_t from, std::string& inside, size_t& next) {
  const size_t open = FindSingleByte(text, '[', from);
  if (open == std::string_view::npos) return false;
  const size_t close = FindSingleByte(text, ']', open + 1);
  if (close == std::string_view::npos) return false;
  inside = std::string(text.substr(open + 1, close - open - 1));
  next = close + 1;
  return true;
}

}  // namespace

std::string RewriteSessionExpiry(const std::string& message, const std::string& loginAddress,
                                 const std::string& loginServer) {
  if (message.compare(0, kExpiredCode.size(), kExpiredCode) != 0) return message;
  std::string address;
  std::string server;
  size_t next = 0;
  if (!NextBracketed(message, 0, address, next) || !NextBracketed(message, next, server, next)) {
    return message;
  }
  if (loginAddress.empty() || loginServer.empty()) return message;
  if (address != loginAddress) {
    return kAddressChangedHead + address + kAddressChangedMiddle + loginAddress +
           kAddressChangedTail;
  }
  if (server != loginServer) {
    return kServerChangedHead + server + kServerChangedMiddle + loginServer + kServerChangedTail;
  }
  return kLogInAgain;
}

}  // namespace qvcom
