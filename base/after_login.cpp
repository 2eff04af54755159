// What follows the host login (the property files, the certificate reminder) and the host logout.
#include <chrono>
#include <cstring>
#include <vector>

#include "base/base_module.h"
#include "base/engine_objects.h"
#include "base/online_login.h"
#include "framework/bindings/t_qv_com.h"
#include "framework/bindings/t_qv_crypt.h"
#include "framework/common/common_helpers.h"
#include "framework/config/t_ini_plus.h"
#include "framework/log/framework_log.h"
#include "framework/system/sys_info.h"
#include "framework/system/t_sys_property.h"
#include "framework/types/t_exception.h"
#include "qvplatform/user_interface.h"

namespace base {
namespace {

// This tag and kPropTag go with each tagged log line of their method, so the reminder and the
// property load can be told apart in the log.
constexpr char kReminderTag[] = "RequestUpdateCert()";
constexpr char kPropTag[] = "GetPropFile()";
constexpr uint32_t kCertificateReminderMessage = 6024;
constexpr size_t kComErrorSize = 256;

// A date of the texts' digits; TException naming the text when they are no date.
std::chrono::sys_days DateOf(int year, int month, int day, const std::string& shown) {
  const std::chrono::year_month_day date{std::chrono::year(year),
                                         std::chrono::month(static_cast<unsigned>(month)),
                                         std::chrono::day(static_cast<unsigned>(day))};
  // A year_month_day can hold a day its month lacks, such as 2023-02-30, and only ok() tells.
  // Unchecked, the conversion below would count on into March instead of failing.
  if (!date.ok()) throw TException("QVMF101  ;" + shown);
  return std::chrono::sys_days(date);
}

// Only plain digits pass, so a sign, a blank or an empty text is refused before stoi sees it.
// Leading zeros are harmless: "08" gives 8.
int Number(const std::string& text, const std::string& shown) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) {
    throw TException("QVMF101  ;" + shown);
  }
  return std::stoi(text);
}

// An empty status, which stands when the host was not asked, matches neither code and so means no
// renewal.
bool IsRenewalStatus(const std::string& status) {
  return status == "FRMINIDNL" || status == "FRMUPTDNL";
}

}  // namespace

// Works in two stages: the dates decide locally whether the host is asked at all, and the host's
// status then decides whether a reminder is posted. Logins without a certificate leave at once.
void COnlineLogin::RequestUpdateCert() {
  if (!Info().UserInfo.GetCertLogin()) return;
  LogInfoTagged(Text936(u8"开始检查是否需要更新证书..."), kReminderTag);
  const std::string today = Info().BaseInfo.GetServerTime().GetDate();
  // The date is cut at fixed positions below, so any other length is refused first: "20240315"
  // gives 2024, 03 and 15.
  if (today.size() != 8) throw TException("QVMF100");
  const int renewDays = SysProps().GetCertRenewDays();
  const std::string year = Crypt().GetCertField("endDate", "year");
  const std::string month = Crypt().GetCertField("endDate", "month");
  const std::string day = Crypt().GetCertField("endDate", "day");
  const std::string endText = year + "-" + month + "-" + day;
  const auto end =
      DateOf(Number(year, endText), Number(month, endText), Number(day, endText), endText);
  const auto now = DateOf(Number(today.substr(0, 4), today), Number(today.substr(4, 2), today),
                          Number(today.substr(6, 2), today), today);
  std::string status;
  // The comparison is strict. With 30 renewal days and an end of 2024-03-31, 2024-03-01 reaches
  // exactly the end and asks nothing, while 2024-03-02 reaches 2024-04-01 and asks. A certificate
  // already past its end is asked about too.
  if (now + std::chrono::days(renewDays) > end) {
    status = Com().NeedRenewCert(Crypt().GetKeyNo(false));
  }
  if (!IsRenewalStatus(status)) {
    LogInfoTagged(Text936(u8"证书不需要更新"), kReminderTag);
    return;
  }
  // Without a window to receive it, nobody could read or free the reminder.
  if (ApplicationHandle() == 0) {
    LogInfoTagged("certificate reminder skipped: no window receives it", kReminderTag);
    return;
  }
  // The date is built from the certificate's own texts, not from the parsed numbers, so leading
  // zeros stay as the library gave them.
  const std::string date = year + LocalizeMessage("QVSM153", true) + month +
                           LocalizeMessage("QVSM154", true) + day +
                           LocalizeMessage("QVSM155", true);
  platform::PostedMessage message;
  message.number = kCertificateReminderMessage;
  message.text = LocalizeMessage("QVSM665  ;" + date, true);
  // The seam owns the text from here on and frees it whether or not the post is delivered.
  if (!platform::PostToMainForm(std::move(message))) {
    LogInfoTagged("certificate reminder not delivered: no main form", kReminderTag);
  }
}

void COnlineLogin::GetPropFile() {
  LogInfoTagged(Text936(u8"开始取属性信息"), kPropTag);
  // The buffer starts zeroed and strnlen stops at its size, so the reason can be read even when
  // the library writes nothing or fills all 256 bytes.
  std::vector<char> error(kComErrorSize, '\0');
  if (Com().pPrepareDownloadList(error.data()) == 0) {
    const std::string reason(error.data(), strnlen(error.data(), error.size()));
    LogErrorTagged("pDownloadProp:" + reason, kPropTag);
    throw TException(reason);
  }
  if (!SysProps().LoadWithKey()) {
    // Whatever a failed load left in the tables is dropped before the exception leaves, so later
    // code does not work with half of them.
    SysProps().Clear();
    LogErrorTagged(
        Text936(u8"从本地读系统属性文件时出错！QVSM070(g_SysProperty->LoadWithKey()返回false)"),
        kPropTag);
    throw TException("QVSM070");
  }
  LogInfoTagged(Text936(u8"取属性信息完毕"), kPropTag);
}

bool COnlineLogin::Logout() {
  // Only an online session is ended at the host. In any other state, key-only included, nothing is
  // sent or cleared.
  if (Info().UserInfo.GetStatus() != kStatusOnline) return true;
  std::string failure;
  bool failed = false;
  try {
    LogInfo("COnlineLogin::Logout start.");
    TIniPlus request;
    TIniPlus reply;
    Com().Comm(2001, "NTUSREXT", request, reply);
    LogInfo("COnlineLogin::Logout end.");
  } catch (const TException& e) {
    // The failure is only noted here, so that the local session is still cleared below. It is
    // logged and raised again once that is done.
    failed = true;
    failure = e.GetMessage();
  }
  SysProps().Clear();
  Info().Init();
  // Set after Init, so this value stands whatever Init writes. A further Logout then returns at
  // its first test.
  Info().UserInfo.SetStatus(kStatusLoggedOut);
  if (failed) {
    LogError(Text936(u8"COnlineLogin::Logout报错:") + failure);
    throw TException(failure);
  }
  return true;
}

}  // namespace base
