// The channel's failure texts: QVCom's message ids QVCM169 to QVCM189, each with its text in code
// page 936, and the few English texts the host's support staff know as they are. A value that a
// message takes follows its text after " ;" and fills "%1" when the id is translated for display.
#pragma once

#include <string>

namespace qvcom {

enum ChannelMessageId : int {
  kBadHostAddress = 169,
  kCryptEntriesMissing = 170,
  kHandshakeError = 171,
  kBadChainReply = 172,
  kBadKeyReply = 173,
  kPostFailed = 176,
  kPostNoReply = 177,
  kSubPackageOpenBroken = 178,
  kSubPackageOpenRefused = 179,
  kSubPackagePieceBroken = 180,
  kSubPackagePieceRefused = 181,
  kUnknownReplyForm = 182,
  kAnnouncementBroken = 183,
  kAnnouncementRefused = 184,
  kReplyPieceBroken = 185,
  kReplyPieceRefused = 186,
  kReplyLengthMismatch = 187,
  kSubPackageAnswerCompressed = 188,
  kSubPackageAnswerEncrypted = 189,
};

// "QVCMnnn " and the message's text; with a value, " ;" and the value follow.
std::string ChannelMessage(ChannelMessageId id);
std::string ChannelMessage(ChannelMessageId id, const std::string& value);

// Raises TIoException with ChannelMessage(id[, value]).
[[noreturn]] void ThrowChannelError(ChannelMessageId id);
[[noreturn]] void ThrowChannelError(ChannelMessageId id, const std::string& value);

inline constexpr char kTooSmallResponse[] = "recv a too small response";

}  // namespace qvcom
