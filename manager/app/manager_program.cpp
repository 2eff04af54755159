#include "manager/app/manager_program.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <iostream>
#include <memory>

#include "framework/bindings/t_qv_com.h"
#include "framework/types/t_exception.h"
#include "manager/core/binding/no_user_request.h"
#include "manager/core/logs/crypt_sub.h"
#include "manager/core/logs/manager_logs.h"
#include "manager/core/mainform/login_credentials.h"
#include "manager/core/mainform/main_form_core.h"
#include "manager/core/mainform/main_form_queue.h"
#include "manager/core/mainform/message_text.h"
#include "manager/core/options/manager_global_var.h"
#include "manager/core/options/manager_options.h"
#include "manager/core/plugins/t_qv_plugin.h"
#include "manager/core/processing/process_request.h"
#include "manager/core/service/process_request_port.h"
#include "manager/core/sessions/session_messages.h"
#include "manager/core/sessions/session_store.h"
#include "manager/core/sessions/session_users.h"
#include "manager/core/startup/assistant_starter.h"
#include "manager/core/startup/base_libraries.h"
#include "qvplatform/file_system.h"
#include "qvplatform/paths.h"
#include "qvplatform/process_marker.h"
#include "qvplatform/settings.h"

namespace {

constexpr char kSingleInstance[] = "com.quayview.QVSdkManager";
constexpr size_t kLargestCredentials = 4096;

std::atomic<bool> g_stop{false};

void OnStopSignal(int) { g_stop.store(true); }

void InstallStopSignals() {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  signal(SIGPIPE, SIG_IGN);
}

// The credentials from standard input or from a file that only the user can read.
std::optional<LoginCredentials> ReadCredentials(const ProgramOptions& options) {
  std::string text;
  if (options.credentials_file.empty()) {
    std::string line;
    for (int i = 0; i < 2 && std::getline(std::cin, line); ++i) text += line + "\n";
  } else {
    platform::PrivateFileRule rule;
    rule.refused_mode_bits = 077;
    rule.max_size = kLargestCredentials;
    platform::PrivateFile file;
    const platform::FsStatus status =
        platform::DefaultFileSystem().ReadPrivateFile(options.credentials_file, rule, &file);
    if (!status.ok()) {
      std::fprintf(stderr, "QVSdkManager: credentials refused: %s\n", status.error().c_str());
      return std::nullopt;
    }
    text = std::move(file.contents);
  }
  std::optional<LoginCredentials> credentials = ParseLoginCredentials(text);
  WipeText(text);
  return credentials;
}

PluginIdentity IdentityOf(const std::shared_ptr<manager::ConversionPlugin>& plugin) {
  const auto* binding = dynamic_cast<const TQVPlugin*>(plugin.get());
  return binding != nullptr ? PluginIdentity{binding->GetProductName(), binding->GetFileVersion()}
                            : PluginIdentity{};
}

}  // namespace

int RunManagerProgram(const ProgramOptions& options) {
  auto queue = std::make_shared<MainFormQueue>();
  platform::InstallUserInterface(queue);
  InstallStopSignals();

  manager::ConversionPluginSlot plugins;
  const BaseLibraries base = LoadBaseLibraries(&plugins);
  if (!base.plugin_failure.empty()) {
    std::fprintf(stderr, "QVSdkManager: no conversion plug-in: %s\n", base.plugin_failure.c_str());
  }

  platform::ProcessMarker instance;
  if (instance.Acquire(kSingleInstance) != platform::MarkerAcquire::kAcquired) {
    platform::MessageBoxRequest box;
    box.text = MessageText("SDKM029", true);
    box.icon = platform::MessageBoxIcon::kInformation;
    platform::ShowMessageBox(box);
    return 0;
  }

  // The main form's shared objects: the logs (enciphered by the manager's crypto binding), the
  // system parameters and the handler of requests without a user.
  std::unique_ptr<manager::TQVCryptSub> crypt_sub;
  try {
    crypt_sub = std::make_unique<manager::TQVCryptSub>(manager::kManagerAppName);
  } catch (const TException& e) {
    std::fprintf(stderr, "QVSdkManager: %s\n", e.GetMessage().c_str());
  }
  manager::ManagerLogs logs(crypt_sub.get());
  logs.SetCommLogOn(manager::SaveLogOption());
  manager::InstallManagerLogs(&logs);
  manager::TManagerGlobalVar globals(crypt_sub.get());
  manager::HandleNoUserRequest no_user(manager::kManagerAppName);
  ProcessRequestPort port(&globals);

  SessionContext sessions;
  sessions.plugin = [&plugins]() -> std::optional<PluginIdentity> {
    auto plugin = plugins.Get();
    if (plugin == nullptr) return std::nullopt;
    return IdentityOf(plugin);
  };
  int64_t idle_wait = 0;
  if (platform::ReadSettingInt("SessionIdleWaitMs", &idle_wait) && idle_wait > 0) {
    sessions.idle_wait_ms = static_cast<uint32_t>(std::min<int64_t>(idle_wait, 0xFFFFFFFE));
  }
  AssistantStarter assistant(platform::ProgramFolder() + "QVAs", UserTokenFromBank(g_QVCom),
                             DefaultSessionStore(), &port);
  sessions.start_assistant = [&assistant](QVSdkMain& session) { assistant(session); };

  MainFormCore form(port, sessions, ServiceLimits::FromSettings());
  form.SetListenAddress(options.listen_address);
  form.SetTlsFilesSource([] {
    const std::string folder = platform::ProgramFolder();
    return TlsFiles{folder + "QVSdkSSL.key", folder + "QVSdkSSL.crt", folder + "QVSdkSSL.pem"};
  });
  if (!base.complete) {
    form.SetStartRefusal(base.failure);
  }
  SessionMapUsers users(form.Sessions());
  manager::RequestProcessorParts parts;
  parts.sessions = &users;
  parts.noUser = &no_user;
  parts.plugins = &plugins;
  parts.logs = &logs;
  parts.globals = &globals;
  manager::ProcessRequest::Create(parts);
  form.FormCreate();

  if (options.start_service && form.StartService()) {
    std::printf("QVSdkManager: %s service on port %d\n", form.ServiceType().c_str(),
                form.BoundPort());
    std::fflush(stdout);
  }
  if (options.login) {
    if (std::optional<LoginCredentials> credentials = ReadCredentials(options)) {
      HandLoginCredentials(std::move(*credentials));
      form.LogIn();
    }
  }

  auto handler = [&form](platform::PostedMessage& message) {
    // The log list of the window to come: each login's outcome, remarks and notices.
    if (const auto* login = dynamic_cast<const LoginMessage*>(message.record.get())) {
      std::printf("QVSdkManager: %s\n", login->text.c_str());
    } else if (!message.text.empty()) {
      std::printf("QVSdkManager: %s\n", message.text.c_str());
    }
    std::fflush(stdout);
    form.HandleMessage(message);
  };
  while (!g_stop.load()) {
    queue->Dispatch(handler, std::chrono::milliseconds(200));
  }

  form.StopService(false);
  form.FormClose();
  queue->Dispatch(handler, std::chrono::milliseconds(0));
  manager::ProcessRequest::FreeInstance();
  manager::InstallManagerLogs(nullptr);
  FreeBaseLibraries(&plugins);
  platform::InstallUserInterface(nullptr);
  return 0;
}
