// The preparation of an online login (envelope, key number, login names, certificate) and the
// login sequence that follows the opening of the channel.
#include <algorithm>
#include <cstring>

#include "base/base_module.h"
#include "base/engine_objects.h"
#include "base/online_login.h"
#include "framework/bindings/t_qv_com.h"
#include "framework/bindings/t_qv_crypt.h"
#include "framework/common/common_helpers.h"
#include "framework/log/framework_log.h"
#include "framework/system/manager_helpers.h"
#include "framework/system/sys_info.h"
#include "framework/types/str_util.h"
#include "framework/types/t_exception.h"

namespace base {
namespace {

constexpr char kNamesTag[] = "GetLoginNames()";
constexpr char kCertTag[] = "ReadCert()";
constexpr char kLoginTag[] = "Login()";
// Neither pInitFSE nor pWriteDoubleCert is told this size; it is the room their error text has.
constexpr size_t kCryptErrorSize = 256;

std::string TextOf(const std::vector<char>& buffer) {
  return std::string(buffer.data(), strnlen(buffer.data(), buffer.size()));
}

// Whether the text denotes the message QVSM066 in the active language.
bool DenotesLoginFailure(const std::string& text) {
  // Both sides go through LocalizeMessage, so the comparison is between texts in the active
  // language. If localising raises, only the bare message id still matches.
  try {
    return LocalizeMessage(text, true) == LocalizeMessage("QVSM066", true);
  } catch (const TException&) {
    return text == "QVSM066";
  }
}

}  // namespace

void RemoveShiftCodes(std::string& text) {
  text.erase(std::remove(text.begin(), text.end(), '\x0E'), text.end());
  text.erase(std::remove(text.begin(), text.end(), '\x0F'), text.end());
}

// Needs an open channel, as the certificate comes through Com(), and the key still inserted for
// the write. The three parts are passed with their lengths, so zero bytes inside them do not cut
// them short.
void WriteDoubleCertFromBank(const std::string& keyNumber) {
  std::string signing, encryption, key;
  if (!Com().GetDoubleCert(keyNumber, signing, encryption, key)) {
    throw TException(MessageWithCode("BAS0104"));
  }
  if (Crypt().pWriteDoubleCert == nullptr) {
    throw TException(MessageWithCode("BAS0105"));
  }
  std::vector<char> error(kCryptErrorSize, '\0');
  if (Crypt().pWriteDoubleCert(signing.data(), static_cast<int32_t>(signing.size()),
                               encryption.data(), static_cast<int32_t>(encryption.size()),
                               key.data(), static_cast<int32_t>(key.size()), error.data()) == 0) {
    throw TException(TextOf(error));
  }
}

// The order matters: ReadKeyNo sets the key number and the certificate flag, which GetLoginNames
// and ReadCert then rely on. A TException from any step releases the envelope and channel and
// becomes false with its text in error; loginNames may already be filled by then.
bool COnlineLogin::InitLogin(QVStringVector& loginNames, QVString& error) {
  try {
    CreateFSE();
    ReadKeyNo();
    GetLoginNames(loginNames);
    return ReadCert();
  } catch (const TException& e) {
    ReleaseEnvelopeAndChannel();
    error = e.GetMessage();
    LogError(Text936(u8"InitLogin报错:") + error);
    return false;
  }
}

// The key decides the kind of login: a non-empty number means a certificate login, an empty one a
// login without certificate. The later steps branch on this flag and do not look for a key
// themselves, except UpdateDoubleCert.
void COnlineLogin::ReadKeyNo() {
  const std::string number = Crypt().GetKeyNo(false);
  LogInfo(Text936(u8"证书卡") + number);
  Info().UserInfo.SetICNo(number);
  Info().UserInfo.SetCertLogin(!number.empty());
}

// Asks the server over plain HttpCom, since the channel is opened only after the preparation. A
// failed request is logged and leaves loginNames as it was, so the preparation goes on; a
// TException is logged and passed on, which makes InitLogin fail.
void COnlineLogin::GetLoginNames(QVStringVector& loginNames) {
  if (!Info().UserInfo.GetCertLogin()) return;
  try {
    LogInfoTagged(Text936(u8"证书卡用户登录，准备获取关联登录名"), kNamesTag);
    const std::string host = GetSelectedServer();
    std::map<std::string, std::string> comm;
    ReadAppRegistryMap("Comm", comm);
    const std::string body = "Cmd=2005&prid=BRCFFWPR&ICCNBR=" + Info().UserInfo.GetICNo();
    std::string reply;
    std::string error;
    const bool sent =
        Com().HttpCom(0, host, "QV4Servlet/QVServer", comm["Proxy"], body, reply, error);
    // The error text is tested before the return value, so a reply that comes with an error is
    // dropped even when HttpCom reports success.
    if (!error.empty()) {
      LogErrorTagged(Text936(u8"取证书登录名报错：") + error, kNamesTag);
      return;
    }
    if (!sent) {
      LogErrorTagged(Text936(u8"取证书登录名报错，HttpCom返回false，但没返回错误信息"), kNamesTag);
      return;
    }
    std::string text = StrUtil::Trim(reply);
    if (!text.empty()) {
      // Done before splitting, so that no code stays inside a name and a line made only of such
      // codes becomes empty and is skipped.
      RemoveShiftCodes(text);
      QVStringVector names;
      size_t start = 0;
      while (start <= text.size()) {
        size_t end = text.find('\n', start);
        // Without this, end + 1 would wrap to 0 and the loop would never finish. For "A\r\nB" the
        // first line ends at 2 and gives "A", the second runs from 3 to the size 4 and gives "B",
        // and start becomes 5, which ends the loop.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) names.push_back(QVString(line));
        start = end + 1;
      }
      loginNames = names;
    }
    LogInfoTagged(Text936(u8"获取关联登录名完毕"), kNamesTag);
  } catch (const TException& e) {
    LogErrorTagged(Text936(u8"取证书登录名报错：") + e.GetMessage(), kNamesTag);
    throw TException(e.GetMessage());
  }
}

// Without a key the stored certificate is cleared, so none from an earlier login remains. With a
// key an empty certificate is an error that ends the preparation.
bool COnlineLogin::ReadCert() {
  TUserInfo& user = Info().UserInfo;
  if (!user.GetCertLogin()) {
    user.SetCert("");
    return true;
  }
  LogInfoTagged(Text936(u8"读证书卡信息"), kCertTag);
  user.SetCert(Crypt().ReadCert());
  LogInfoTagged(Text936(u8"读证书卡信息完毕"), kCertTag);
  if (user.GetCert().empty()) {
    LogErrorTagged(Text936(u8"用户已设置证书密码，但还没下载证书，如果之前正常，则UKey出现故障！"),
                   kCertTag);
    user.SetCert("");
    throw TException(
        Text936(u8"您证书已设置好密码，但未下载证书，请进入查看证书菜单下载证书，如果之前正常使用,"
                u8"请重新拔插UKey再试！"));
  }
  return true;
}

bool COnlineLogin::UpdateDoubleCert() {
  TUserInfo& user = Info().UserInfo;
  if (!user.GetCertLogin()) {
    user.SetICNo("");
    return true;
  }
  // The key is read again because it may have been pulled out or exchanged since the preparation.
  const std::string number = Crypt().GetKeyNo(false);
  if (number.empty()) {
    ShowErrorMessage("QVSM023", "");
    return false;
  }
  const bool changed = number != user.GetICNo();
  // The old certificate belongs to the other key and must go together with its number.
  if (changed) {
    user.SetCert("");
    user.SetICNo(number);
  }
  const std::string previous = user.GetCert();
  const std::string certificate = Crypt().ReadCert();
  if (!certificate.empty()) {
    // A changed key brings its own certificate: keep the one just read, not the emptied one.
    user.SetCert(changed ? certificate : previous);
    return true;
  }
  // The key holds no readable certificate, so the bank is asked for one under the number just
  // stored; a failure here raises and stops the login.
  WriteDoubleCertFromBank(user.GetICNo());
  ShowInfoMessage("QVSM068  ;", "");
  return true;
}

// The envelope must be opened with the PIN before the key's certificate is checked and SendLogin
// runs. Failures of these steps meet in one catch block, which decides between return value 1 and
// a new TException.
int COnlineLogin::Login(LoginRecord& input, uint64_t owner) {
  LogInfoTagged(Text936(u8"开始登录...") + input["LGNNAM"], kLoginTag);
  try {
    std::vector<char> error(kCryptErrorSize, '\0');
    const std::string pin = input["ICCPWD"];
    if (Crypt().pInitFSE(Info().UserInfo.GetCertLogin() ? 1 : 0, pin.c_str(), error.data()) == 0) {
      const std::string reason = TextOf(error);
      LogErrorTagged(reason, kLoginTag);
      throw TException(reason);
    }
    // UpdateDoubleCert has already shown its message, so the empty text only carries the stop to
    // the catch block, which turns it into 1.
    if (!UpdateDoubleCert()) throw TException("");
    SendLogin(input, owner);
    GetPropFile();
  } catch (const TException& e) {
    std::string text = StrUtil::Trim(e.GetMessage());
    if (text.empty()) return 1;
    // A text that denotes QVSM066 is passed on as QVSM067 instead; other texts go on unchanged
    // apart from the trimming.
    if (DenotesLoginFailure(text)) text = "QVSM067";
    throw TException(text);
  }
  // The reminder is advice: its failure must not undo a login that has succeeded.
  try {
    RequestUpdateCert();
  } catch (const TException& e) {
    LogErrorTagged("certificate reminder failed: " + e.GetMessage(), kLoginTag);
  }
  LogInfoTagged(Text936(u8"成功登录") + input["LGNNAM"], kLoginTag);
  return 0;
}

}  // namespace base
