/*
 * Turns a channel failure's number into the text that its exception carries. ChannelMessage looks
 * the id up in one table, converts the row's text to code page 936 and puts "QVCM" and the number
 * in front. The overload with a value builds on that result, and both ThrowChannelError functions
 * wrap the finished text in a TIoException.
 */
#include "comm/channel/channel_messages.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "comm/codec/io_exception.h"
#include "qvplatform/literal_text.h"

namespace qvcom {
namespace {

struct MessageRow {
  ChannelMessageId id;
  std::u8string_view text;
};

// Rows are found by id, so their order is free. kBadChainReply and kBadKeyReply share one text,
// and only the number in front tells them apart.
constexpr MessageRow kMessages[] = {
    {kBadHostAddress, u8"服务器地址或端口设置错误。"},
    {kCryptEntriesMissing, u8"通讯库取加密函数地址失败！"},
    {kHandshakeError, u8"Handshake err:%1"},
    {kBadChainReply, u8"无效返回包#22"},
    {kBadKeyReply, u8"无效返回包#22"},
    {kPostFailed, u8"通讯故障(#12)：%1"},
    {kPostNoReply, u8"通讯故障(#13)"},
    {kSubPackageOpenBroken, u8"发送子包异常#1"},
    {kSubPackageOpenRefused, u8"发送子包异常#2:%1"},
    {kSubPackagePieceBroken, u8"发送子包异常#3"},
    {kSubPackagePieceRefused, u8"发送子包异常#4:%1"},
    {kUnknownReplyForm, u8"无效结果包#6:%1"},
    {kAnnouncementBroken, u8"无效结果包#7"},
    {kAnnouncementRefused, u8"无效结果包#8"},
    {kReplyPieceBroken, u8"无效结果包#9"},
    {kReplyPieceRefused, u8"无效结果包#10:%1"},
    {kReplyLengthMismatch, u8"无效结果包#11"},
    {kSubPackageAnswerCompressed, u8"sub-pkg answer error(compress flag)!"},
    {kSubPackageAnswerEncrypted, u8"sub-pkg answer error(encrypt flag)!"},
};

}  // namespace

std::string ChannelMessage(ChannelMessageId id) {
  const auto row = std::find_if(std::begin(kMessages), std::end(kMessages),
                                [&](const MessageRow& r) { return r.id == id; });
  std::string text = "QVCM" + std::to_string(static_cast<int>(id)) + " ";
  // An id without a row still gives its prefix, such as "QVCM174 ", instead of failing while an
  // error is being reported.
  if (row != std::end(kMessages)) text += platform::Cp936(row->text);
  return text;
}

std::string ChannelMessage(ChannelMessageId id, const std::string& value) {
  // "%1" stays in the text as it is. kPostFailed with the value "timeout" begins with "QVCM176 ",
  // keeps its "%1" and ends with " ;timeout".
  return ChannelMessage(id) + " ;" + value;
}

void ThrowChannelError(ChannelMessageId id) { throw TIoException(ChannelMessage(id)); }

void ThrowChannelError(ChannelMessageId id, const std::string& value) {
  throw TIoException(ChannelMessage(id, value));
}

}  // namespace qvcom
