// The start and stop commands of the request service.
#include "framework/types/qv_string.h"
#include "manager/core/mainform/main_form_core.h"
#include "manager/core/options/message_text.h"
#include "manager/core/port/manager_port.h"
#include "manager/core/service/http_service.h"
#include "manager/core/service/socket_service.h"
#include "qvplatform/settings.h"

namespace {

void ShowError(const std::string& text) {
  platform::MessageBoxRequest box;
  box.text = text;
  box.icon = platform::MessageBoxIcon::kError;
  platform::ShowMessageBox(box);
}

}  // namespace

bool MainFormCore::IsServiceRunning() const {
  return (http_ != nullptr && http_->IsRunning()) || (socket_ != nullptr && socket_->IsRunning());
}

// The port of whichever service runs, or 0 when none does.
int MainFormCore::BoundPort() const {
  if (http_ != nullptr && http_->IsRunning()) return http_->BoundPort();
  if (socket_ != nullptr && socket_->IsRunning()) return socket_->BoundPort();
  return 0;
}

// Returns true only when a service runs at the end. An already running one gives a quiet false,
// without a log line or a call of refused; missing settings and a failed start do log and call it.
bool MainFormCore::StartService(bool inform, const std::function<void()>& refused) {
  if (IsServiceRunning()) {
    return false;
  }
  // The reason is logged and told before its box, which waits for the operator.
  const auto log_refusal = [&](const std::string& text) {
    AddLog(text, 1, true);
    if (refused) refused();
  };
  service_type_ = port_.GetOption("ServiceType", "", false);
  // Types compare exactly: "SOCKET" and "HTTPS" are their own, and any other non-empty text
  // ("Http" too) starts a plain HTTP service that reads its requests as HTTPWEB does.
  const std::string port_text =
      service_type_.empty() ? std::string() : port_.GetOption("ServicePort", "", false);
  if (port_text.empty()) {
    // No type, or no port: the settings are asked for.
    const std::string text = MessageWithCode(service_type_.empty() ? "SDKM034" : "SDKM016");
    log_refusal(text);
    Inform(text);
    if (open_settings_) open_settings_();
    return false;
  }
  service_port_ = QVString(port_text).ToInt();
  status_text_ = MessageText("SDKM046", true);
  ShowServicePanels();

  // A refusal text set beforehand skips the making of any service and becomes the reason shown
  // below.
  std::string error = start_refusal_;
  if (error.empty()) {
    const auto port = static_cast<uint16_t>(service_port_);
    if (service_type_ == "SOCKET") {
      // The guard at the top ensured that no service runs, so an object left from an earlier start
      // can be replaced.
      socket_ = std::make_unique<SocketService>(port_, limits_);
      socket_->Start(listen_address_, port, error);
    } else {
      TlsContext tls;
      if (service_type_ == "HTTPS") {
        const TlsFiles files = tls_files_ ? tls_files_() : TlsFiles{};
        tls = MakeServerTlsContext(files, platform::ReadSetting("HttpsKeyPassword"), error);
      }
      // A TLS context that could not be made leaves its reason in error; no HTTP service is then
      // made, and the check below reports it.
      if (error.empty()) {
        http_ = std::make_unique<HttpService>(port_, limits_);
        http_->Start(service_type_, listen_address_, port, std::move(tls), error);
      }
    }
  }
  // Success is judged by a running service, not by an empty error, so every failed path above ends
  // here with the one text for log and box.
  if (!IsServiceRunning()) {
    const std::string text = MessageText("SDKM061", true) + error;
    status_text_.clear();
    ShowServicePanels();
    log_refusal(text);
    ShowError(text);
    return false;
  }
  status_text_.clear();
  // The port goes in as the message's value: for 8443 the id text is "SDKM047  ;8443".
  const std::string text = service_type_ + MessageText("SDKM047  ;" + port_text, true);
  service_state_text_ = text;
  ShowServicePanels();
  UpdateServiceButtons();
  AddLog(text, 0, true);
  if (inform) Inform(text + MessageText("SDKM077", true));
  return true;
}

// Returns false when nothing runs or the operator declines. The messages name the type read at the
// start, even if the option has been changed since.
bool MainFormCore::StopService(bool ask) {
  if (!IsServiceRunning()) {
    return false;
  }
  if (ask) {
    platform::MessageBoxRequest box;
    box.text = MessageText("SDKM044  ;" + service_type_, true);
    box.icon = platform::MessageBoxIcon::kQuestion;
    box.buttons = platform::MessageBoxButtons::kOkCancel;
    // Any answer but OK leaves the service running and the panels untouched.
    if (platform::ShowMessageBox(box) != platform::MessageBoxButton::kOk) {
      return false;
    }
  }
  status_text_ = MessageText("SDKM024  ;" + service_type_, true);
  ShowServicePanels();
  // Both are tried because an object from an earlier start of the other kind may still be held;
  // the objects stay until a later start replaces them.
  if (socket_ != nullptr) socket_->Stop();
  if (http_ != nullptr) http_->Stop();
  status_text_.clear();
  const std::string text = MessageText("SDKM045  ;" + service_type_, true);
  service_state_text_ = text;
  ShowServicePanels();
  UpdateServiceButtons();
  AddLog(text, 0, true);
  return true;
}
