// QVCom's own failure texts, defined once: a message id ("QVCM", or "SDKM" for a newer text, and
// three digits), a blank and the text in code page 936. A value that a text takes follows it
// after " ;" and fills "%1" when the id is translated for display. resources/text/messages.tsv
// holds the same ids for display.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qvcom {

inline constexpr char kHostUnreachableId[] = "QVCM001";
inline constexpr char kCryptoEntriesMissingId[] = "QVCM104";
inline constexpr char kNotCertificateLoginId[] = "QVCM119";
inline constexpr char kFileNotOnServerId[] = "QVCM135";
inline constexpr char kNotAvailableId[] = "QVCM190";
inline constexpr char kHttpComFailedId[] = "QVCM159";
inline constexpr char kHttpComNoReplyId[] = "QVCM160";

// Connection: host discovery, the host walk, InitCom's last steps.
inline constexpr char kBadServerAddressId[] = "QVCM102";
inline constexpr char kChainRefusedId[] = "QVCM103";
inline constexpr char kFieldDefinitionsFailedId[] = "QVCM107";
inline constexpr char kServerClockFailedId[] = "QVCM108";
// A named proxy whose port is not a port number; the port's text follows.
inline constexpr char kProxyPortNotNumberId[] = "SDKM288";

// Download lists and property downloads.
inline constexpr char kSavePropertyListFailedId[] = "QVCM130";
inline constexpr char kReloadPropertiesFailedId[] = "QVCM131";
inline constexpr char kOpenDownloadListFailedId[] = "QVCM132";
inline constexpr char kDownloadFailedId[] = "QVCM136";
inline constexpr char kSaveDownloadListFailedId[] = "QVCM137";
inline constexpr char kReadLocalFileFailedId[] = "QVCM138";
inline constexpr char kPropDownloadEntryMissingId[] = "QVCM161";
inline constexpr char kServerValueInvalidId[] = "QVCM162";
inline constexpr char kLocalValueInvalidId[] = "QVCM163";
inline constexpr char kPathMismatchId[] = "QVCM164";
inline constexpr char kAnyLocalValueInvalidId[] = "QVCM165";
inline constexpr char kCollectHeaderMissingId[] = "QVCM166";
inline constexpr char kCrAtEndId[] = "QVCM167";
inline constexpr char kCrWithoutLfId[] = "QVCM168";
// A file name from the host or a caller that would leave the property folder.
inline constexpr char kUnsafeFileNameId[] = "QVCM196";
// ReadSvrFiles was given no file name.
inline constexpr char kNoFileNamesId[] = "QVCM197";

// Ids of the exports' "no channel" texts.
inline constexpr char kNoChannelTestComId[] = "QVCM109";
inline constexpr char kNoChannelPropertiesId[] = "QVCM110";
inline constexpr char kNoChannelServerFileId[] = "QVCM112";
inline constexpr char kNoChannelComId[] = "QVCM114";
inline constexpr char kNoChannelGetCertId[] = "QVCM116";
inline constexpr char kNoChannelRenewCertId[] = "QVCM118";
inline constexpr char kNoChannelSendComId[] = "QVCM121";
inline constexpr char kNoChannelCommStringId[] = "QVCM123";
inline constexpr char kNoChannelCertLoginId[] = "QVCM125";
inline constexpr char kNoChannelCertRelationId[] = "QVCM128";
inline constexpr char kNoChannelCofaceComId[] = "QVCM133";
inline constexpr char kNoChannelServerFilesId[] = "QVCM139";

// Failure texts of the host calls (calls/).
inline constexpr char kSignEnvelopeFailedId[] = "QVCM099";
inline constexpr char kSignFailedId[] = "QVCM100";
inline constexpr char kComInvalidReplyId[] = "QVCM115";
inline constexpr char kGetCertInvalidReplyId[] = "QVCM117";
inline constexpr char kRenewInvalidReplyId[] = "QVCM120";
inline constexpr char kSendComInvalidReplyId[] = "QVCM122";
inline constexpr char kCommStringInvalidReplyId[] = "QVCM124";
inline constexpr char kCertLoginInvalidReplyId[] = "QVCM126";
inline constexpr char kCertRenewedId[] = "QVCM127";
inline constexpr char kCertRelationInvalidReplyId[] = "QVCM129";
inline constexpr char kCofaceInvalidReplyId[] = "QVCM134";
inline constexpr char kWriteKeyFailedId[] = "QVCM200";
inline constexpr char kDoubleCertRenewedId[] = "QVCM201";
// A data argument whose length is negative or whose data is missing; the argument's name follows.
inline constexpr char kBadArgumentId[] = "QVCM191";

// The id, a blank and the id's text; the empty text for an id without one.
std::string ComMessage(std::string_view id);
// The id followed by " 通讯信道尚未建立!".
std::string NoChannelText(std::string_view id);
// The id's text followed by each value after " ;" (a text that ends with " ;" has its first one).
std::string ComMessageWith(std::string_view id, const std::vector<std::string>& values);
// A message of ComMessageWith's form with its values put in place: value i fills the marker
// "%i" of the text before the first " ;", or is appended in parentheses. A message that goes
// inside another text is filled first: only a message that starts the text has its values
// filled where it is shown. A text without " ;" comes back as it is.
std::string FilledComMessage(const std::string& message);
// "QVCM190 此版本尚未提供该功能:%1 ;" followed by the name of what is missing.
std::string NotAvailableText(std::string_view what);

// The text InitThreadGlobalData writes for an unknown main thread.
inline constexpr char kMainGlobalDataMissing[] = "MainGlobalData not initialized.";

}  // namespace qvcom
