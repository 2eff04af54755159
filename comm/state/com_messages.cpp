// The table of QVCom's own texts.
#include "comm/state/com_messages.h"

#include "qvplatform/literal_text.h"

namespace qvcom {
namespace {

struct MessageRow {
  std::string_view id;
  std::u8string_view text;
};

constexpr MessageRow kMessages[] = {
    {kHostUnreachableId, u8"通讯故障：请检查通讯设置和通讯线路是否正常"},
    {kCryptoEntriesMissingId, u8"通讯库初始化时取加密函数地址失败！"},
    {kNotCertificateLoginId, u8"非数字证书登录方式!"},
    {kFileNotOnServerId, u8"文件不存在."},
    {kNotAvailableId, u8"此版本尚未提供该功能:%1 ;"},
    {kHttpComFailedId, u8"通讯故障(#12)"},
    {kHttpComNoReplyId, u8"通讯故障(#13)"},
    // The "#22" suffixes tell the support staff which check of which call refused the reply.
    {kSignEnvelopeFailedId, u8"签名失败"},
    {kSignFailedId, u8"签名错误，请检查证书卡是否正确插入"},
    {kComInvalidReplyId, u8"无效返回包#22!"},
    {kGetCertInvalidReplyId, u8"无效返回包#22"},
    {kRenewInvalidReplyId, u8"无效返回包#22"},
    {kSendComInvalidReplyId, u8"无效返回包#22"},
    {kCommStringInvalidReplyId, u8"无效返回包#22!"},
    {kCertLoginInvalidReplyId, u8"无效返回包#22"},
    {kCertRenewedId, u8"证书已更新，请关闭客户端并重新登录！"},
    {kCertRelationInvalidReplyId, u8"无效返回包#22"},
    {kCofaceInvalidReplyId, u8"无效返回包#22!"},
    {kWriteKeyFailedId, u8"写USB证书失败！"},
    {kDoubleCertRenewedId, u8"证书已更新，请关闭客户端并重新登录！"},
    {kBadArgumentId, u8"参数错误 ;"},
};

}  // namespace

std::string ComMessage(std::string_view id) {
  for (const MessageRow& row : kMessages) {
    if (row.id == id) return std::string(id) + " " + platform::Cp936(row.text);
  }
  return std::string();
}

std::string NoChannelText(std::string_view id) {
  return std::string(id) + platform::Cp936(u8" 通讯信道尚未建立!");
}

std::string NotAvailableText(std::string_view what) {
  return ComMessage(kNotAvailableId) + std::string(what);
}

}  // namespace qvcom
