// The logic of the two login dialogs, without widgets: the online login (TOnlineLoginFrm: server
// list, preparation, the typed texts' rules, the host login, the stored login facts) and the
// key-PIN login (TOfflineLoginFrm: the key opened with its PIN, no host transaction). The input
// comes through the platform's login dialog seam (qvplatform/login_dialogs.h); after a failure the
// dialog shows the reason and asks again, until the login succeeds or the user cancels.
//
// ShowModal returns 1 (OK, logged in) or 2 (cancelled); GetErrorText is the result text for any
// other outcome: "BAS0069" at the start for the online dialog (its preparation's error after a
// failed preparation), empty for the key-PIN dialog.
//
// Runs on the login's thread; the engine's rules apply (online_login.h).
#pragma once

#include <cstdint>
#include <string>

#include "framework/types/qv_string_vector.h"

namespace base {

inline constexpr int kModalOk = 1;
inline constexpr int kModalCancel = 2;

// Removes from both ends of text every character that occurs in chars.
void TrimChars(std::string& text, const std::string& chars);

class TOnlineLoginFrm {
 public:
  explicit TOnlineLoginFrm(uint64_t owner);
  // Releases the envelope and the channel when nobody is logged in.
  ~TOnlineLoginFrm();
  TOnlineLoginFrm(const TOnlineLoginFrm&) = delete;
  TOnlineLoginFrm& operator=(const TOnlineLoginFrm&) = delete;

  int ShowModal();
  std::string GetErrorText() const { return m_strResult; }

 private:
  struct Attempt;
  bool InitForm();
  void SetLoginMode(bool certLogin);
  // True when the user is logged in.
  bool LoginBtnClick(const Attempt& attempt);

  uint64_t owner_;
  std::string m_strResult = "BAS0069";
  std::string m_strSelectedName;
  QVStringVector loginNames_;
  std::string proposedName_;
  bool certMode_ = false;
  bool fingerprint_ = false;
  std::string lastError_;
};

class TOfflineLoginFrm {
 public:
  explicit TOfflineLoginFrm(uint64_t owner);
  int ShowModal();
  std::string GetErrorText() const { return m_strResult; }

 private:
  // 0 while the dialog stays open, else the modal result.
  int LoginBtnClick(const std::string& pin);

  uint64_t owner_;
  std::string m_strResult;
};

}  // namespace base
