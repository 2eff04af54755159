// The certificate view's key operations: renewal at the bank, download of the renewed
// certificates into the key, and the query of the certificate's state.
#include <cstring>
#include <vector>

#include "base/dialogs/cert_view_form.h"
#include "base/dialogs/dialog_engine.h"
#include "base/engine_objects.h"
#include "framework/bindings/t_qv_com.h"
#include "framework/bindings/t_qv_crypt.h"
#include "framework/common/common_helpers.h"
#include "framework/system/manager_helpers.h"
#include "framework/system/sys_info.h"
#include "framework/types/t_exception.h"
#include "qvplatform/literal_text.h"

namespace base {
namespace {

constexpr size_t kErrorSize = 256;
constexpr int kAnswerOk = 1;

// A state code of the bank: what the status query shows, and the renewal's refusal (none for a
// state in which the renewal may go on).
struct CertState {
  const char* code;
  std::u8string_view statusText;
  const char* refusal;
};

// Searched from the top for an exact code. The first two entries have no refusal, so only these
// states let a renewal go on.
constexpr CertState kStates[] = {
    {"FRMINIDNL", u8"签发已下载", nullptr},     {"FRMUPTDNL", u8"更新已下载", nullptr},
    {"FRMINIUPT", u8"证书更新中", "BAS0083"},   {"FRMINIFIN", u8"证书等待下载", "BAS0084"},
    {"FRMUPTFIN", u8"证书等待下载", "BAS0084"}, {"FRMINIDSY", u8"证书已作废", "BAS0085"},
    {"FRMINIREQ", u8"证书申请中", "BAS0086"},   {"FRMINIAPR", u8"证书签发中", "BAS0087"},
    {"FRMINIHLD", u8"证书已冻结", "BAS0088"},
};
// Stands in for any code missing from the table. It carries a refusal, so a state nobody knows
// never leads to a renewal.
constexpr CertState kUnknownState = {"", u8"未知证书状态", "BAS0088"};

// The reference leads into constant tables, so callers may keep it after the code text is gone.
const CertState& StateOf(const std::string& code) {
  for (const CertState& state : kStates) {
    if (code == state.code) return state;
  }
  return kUnknownState;
}

}  // namespace

// May throw halfway. Its callers therefore close the route after their catch, whether or not it
// was opened.
void TCertViewFrm::OpenRoute() {
  SetStatusText("BAS0034");
  CreateCommRouteOutsideLogin();
}

// Runs the renewal as a chain: route, state, key certificate, request. A step stops it either by
// returning false, after its own message or the user's refusal, or by a TException shown here. The
// route is closed on both roads.
void TCertViewFrm::RenewBtnClick() {
  // The later steps use both numbers, the key's for the status query and the stored one for the
  // submission, so they have to name the same key.
  if (Crypt().GetKeyNo(false) != Info().UserInfo.GetICNo()) {
    ShowErrorMessage("BAS0017", "");
    return;
  }
  if (AskOkCancel("BAS0033") != kAnswerOk) return;
  try {
    OpenRoute();
    if (CheckRenewState()) {
      CheckKeyCert();
      SubmitRenewal();
    }
  } catch (const TException& e) {
    ShowErrorMessage(e.GetMessage(), "");
  }
  Engine()->CloseCommRoute();
  SetStatusText("");
}

// The user is asked last, once the bank's state and the host's certificate both allow the renewal.
// The result is true only if that question is confirmed.
bool TCertViewFrm::CheckRenewState() {
  SetStatusText("BAS0038");
  const CertState& state = StateOf(Com().NeedRenewCert(Crypt().GetKeyNo(false)));
  if (state.refusal != nullptr) {
    ShowInfoMessage(state.refusal, "");
    return false;
  }
  if (!IsHostCertCurrent()) {
    ShowErrorMessage("BAS0091", "");
    return false;
  }
  return AskOkCancel("BAS0042") == kAnswerOk;
}

// Only the signing certificate is compared with the stored one; the other two results are fetched
// because the call delivers them together.
bool TCertViewFrm::IsHostCertCurrent() {
  std::string signing, encryption, key;
  Com().GetDoubleCert(Info().UserInfo.GetICNo(), signing, encryption, key);
  return signing == Info().UserInfo.GetCert();
}

// Raises instead of returning a result, so SubmitRenewal is not reached without a certificate on
// the key.
void TCertViewFrm::CheckKeyCert() {
  SetStatusText("BAS0043");
  if (Crypt().ReadCert().empty()) throw TException("");
}

void TCertViewFrm::SubmitRenewal() {
  std::string request;
  if (Crypt().pMakeRenewRequest != nullptr) {
    char* data = nullptr;
    int32_t length = 0;
    Crypt().pMakeRenewRequest(&data, &length);
    // Copied before the library's buffer is released below. The release does not depend on the
    // length, so a buffer of length 0 is given back as well.
    if (data != nullptr && length > 0) request.assign(data, static_cast<size_t>(length));
    if (data != nullptr && Crypt().pFreeCryptBuffer != nullptr) Crypt().pFreeCryptBuffer(data);
  }
  // One test covers a missing entry point, a null buffer and a length of 0, as each leaves the
  // request empty.
  if (request.empty()) throw TException("BAS0089");
  SetStatusText("BAS0044");
  const std::string keyNumber = Info().UserInfo.GetICNo();
  const std::string certificate = Info().UserInfo.GetCert();
  std::vector<char> error(kErrorSize, '\0');
  // The certificate and the request go with explicit lengths, so zero bytes inside them do no
  // harm, while the key number travels as a zero-terminated text.
  const bool renewed =
      Com().pRenewCert != nullptr &&
      Com().pRenewCert(keyNumber.c_str(), certificate.data(),
                       static_cast<int32_t>(certificate.size()),
                       static_cast<int32_t>(request.size()), request.data(), error.data()) != 0;
  // Cleared before the outcome is known, so neither the success box nor the exception leaves the
  // submitting text on the form.
  SetStatusText("");
  if (!renewed) throw TException(std::string(error.data(), strnlen(error.data(), error.size())));
  ShowInfoMessage("BAS0045", "");
}

// A false answer from UpdateDoubleCert ends the download without a message from here and leaves
// the view alone. After a success the view is read again, because it still shows the old
// certificate.
void TCertViewFrm::DownloadBtnClick() {
  SetStatusText("BAS0046");
  try {
    Engine()->DownloadHostList();
    if (!Engine()->UpdateDoubleCert()) {
      SetStatusText("");
      return;
    }
    BuildCertView();
  } catch (const TException& e) {
    ShowErrorMessage(e.GetMessage(), "");
  }
  SetStatusText("");
}

// Only shows the state: the refusal in the table plays no part, and an unknown code gets the text
// of kUnknownState.
void TCertViewFrm::StatusBtnClick() {
  try {
    OpenRoute();
    SetStatusText(platform::Cp936(u8"正在获取证书状态..."));
    const CertState& state = StateOf(Com().NeedRenewCert(Crypt().GetKeyNo(false)));
    ShowInfoMessage(platform::Cp936(state.statusText), platform::Cp936(u8"当前状态"));
  } catch (const TException& e) {
    ShowErrorMessage(e.GetMessage(), "");
  }
  SetStatusText("");
  Engine()->CloseCommRoute();
}

}  // namespace base
