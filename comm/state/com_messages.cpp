// The table of QVCom's own texts.
#include "comm/state/com_messages.h"

#include "qvplatform/literal_text.h"

namespace qvcom {
namespace {

// The row holds views, not copies: id must refer to storage that lives as long as the table, as
// the header's constants do.
struct MessageRow {
  std::string_view id;
  std::u8string_view text;
};

// Row order carries no meaning, because ComMessage searches by id, but the first of two rows with
// one id would win. A closing " ;" matters: NotAvailableText appends its value straight after it,
// and ComMessageWith adds no second separator there.
constexpr MessageRow kMessages[] = {
    {kHostUnreachableId, u8"通讯故障：请检查通讯设置和通讯线路是否正常"},
    {kCryptoEntriesMissingId, u8"通讯库初始化时取加密函数地址失败！"},
    {kNotCertificateLoginId, u8"非数字证书登录方式!"},
    {kFileNotOnServerId, u8"文件不存在."},
    {kNotAvailableId, u8"此版本尚未提供该功能:%1 ;"},
    {kHttpComFailedId, u8"通讯故障(#12)"},
    {kHttpComNoReplyId, u8"通讯故障(#13)"},
    {kBadServerAddressId, u8"服务器地址格式错误！"},
    {kChainRefusedId, u8"证书链认证失败，请和远帆银行联系！"},
    {kFieldDefinitionsFailedId, u8"取字段定义表文件失败"},
    {kServerClockFailedId, u8"取服务器时间失败"},
    {kProxyPortNotNumberId, u8"代理服务器的端口不是数字:%1,请在通讯设置中改正 ;"},
    {kSavePropertyListFailedId, u8"保存FilesToBeDownloaded.txt时出错"},
    {kReloadPropertiesFailedId, u8"从本地读系统属性文件时出错！"},
    {kOpenDownloadListFailedId, u8"打开文件ToBeDownload.txt失败."},
    {kDownloadFailedId, u8"下载文件失败."},
    {kSaveDownloadListFailedId, u8"保存ToBeDownload.txt时出错"},
    {kReadLocalFileFailedId, u8"读取本地文件出错."},
    {kPropDownloadEntryMissingId, u8"通讯库初始化PropDownload时出错"},
    {kServerValueInvalidId, u8"属性无效#1:%1 ;"},
    {kLocalValueInvalidId, u8"属性无效#2:%1 ;"},
    {kPathMismatchId, u8"服务器路径%1和客户端路径%2不相等 ;"},
    {kAnyLocalValueInvalidId, u8"属性%1无效#3 ;"},
    {kCollectHeaderMissingId, u8"collectFile格式不正确:未读到文件头@@..."},
    {kCrAtEndId, u8"不能以-r结束一行"},
    {kCrWithoutLfId, u8"不能以-r结束一行"},
    {kUnsafeFileNameId, u8"文件名无效:%1 ;"},
    {kNoFileNamesId, u8"未指定文件名."},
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

// The text is converted to code page 936 on each look-up, since the table is UTF-8. An id without
// a row gives a wholly empty string, not the bare id.
std::string ComMessage(std::string_view id) {
  for (const MessageRow& row : kMessages) {
    if (row.id == id) return std::string(id) + " " + platform::Cp936(row.text);
  }
  return std::string();
}

// Builds the text without the table: the kNoChannel ids have no rows there, so ComMessage would
// return nothing for them. The literal's leading blank parts id and text.
std::string NoChannelText(std::string_view id) {
  return std::string(id) + platform::Cp936(u8" 通讯信道尚未建立!");
}

// With kPathMismatchId and the values "a" and "b" the result ends in " ;a ;b": the template's own
// " ;" serves "a", and the loop adds the one before "b".
std::string ComMessageWith(std::string_view id, const std::vector<std::string>& values) {
  std::string text = ComMessage(id);
  for (size_t i = 0; i < values.size(); ++i) {
    // The size test comes first because size() - 2 would wrap on the empty text of an unknown id.
    const bool endsWithSeparator = text.size() >= 2 && text.compare(text.size() - 2, 2, " ;") == 0;
    // Only the first value may reuse an existing separator. After an empty first value the text
    // still ends in " ;", and without the test on i the second value would slide into the first
    // one's place.
    if (i > 0 || !endsWithSeparator) text += " ;";
    text += values[i];
  }
  return text;
}

// Undoes ComMessageWith: "X %1 ;a ;b" is cut to "X %1", "a" replaces "%1", and "b", having no
// "%2", is appended, giving "X a(b)". Values must not contain " ;" themselves, or they are read as
// two.
std::string FilledComMessage(const std::string& message) {
  constexpr std::string_view kSeparator = " ;";
  size_t at = message.find(kSeparator);
  if (at == std::string::npos) return message;
  std::string filled = message.substr(0, at);
  for (size_t number = 1; at != std::string::npos; ++number) {
    const size_t start = at + kSeparator.size();
    at = message.find(kSeparator, start);
    const std::string value =
        message.substr(start, at == std::string::npos ? std::string::npos : at - start);
    // An empty value between two separators is still a value and keeps the numbering of the later
    // ones.
    if (value.empty() && at == std::string::npos) break;  // the template's own closing " ;"
    const std::string marker = "%" + std::to_string(number);
    const size_t place = filled.find(marker);
    if (place != std::string::npos) {
      filled.replace(place, marker.size(), value);
    } else {
      filled += "(" + value + ")";
    }
  }
  return filled;
}

std::string NotAvailableText(std::string_view what) {
  return ComMessage(kNotAvailableId) + std::string(what);
}

}  // namespace qvcom
