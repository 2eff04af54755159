// The notifications a session posts to the main form, and the records that ride with them.
//
//   1125  the session itself, after its first login attempt (SessionPosted)
//   1126  a LoginMessage after every login attempt that was neither cancelled nor a duplicate
//   1127  the remark of the post-login plug-in check (the message's text)
//   1128  a bank notice (the message's text)
//
// The seam owns a posted record and destroys it after the form handled it (or at once when there
// is no main form).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "qvplatform/user_interface.h"

class QVSdkMain;

inline constexpr uint32_t kSessionLoginDone = 1125;
inline constexpr uint32_t kSessionLoginState = 1126;
inline constexpr uint32_t kSessionPluginRemark = 1127;
inline constexpr uint32_t kSessionNotice = 1128;
// The base module's reminder to renew a certificate (the message's text).
inline constexpr uint32_t kCertificateReminder = 6024;

// The login result of a dialog the user left (QVSDK's Login); no 1126 reports it.
inline constexpr int32_t kLoginCancelled = -7;

// The head of a failed login's text (SDKM103 with the user's name, or SDKM104 and a colon when
// no name is known), which the reason follows.
std::string FailedLoginText(const std::string& login_name);

// The outcome of one login attempt, for the main form's log list and the user's row.
struct LoginMessage final : platform::PostedRecord {
  int32_t state = 0;  // 0 the login succeeded, 1 it failed
  std::string login_name;
  std::string text;
};

// A session after its first login attempt: the form enters it into the map of sessions or lets
// it go. Shared, because service threads may still hold the session while it stops.
struct SessionPosted final : platform::PostedRecord {
  explicit SessionPosted(std::shared_ptr<QVSdkMain> s) : session(std::move(s)) {}
  std::shared_ptr<QVSdkMain> session;
};
