/*
 * Builds the manager's parts in dependency order and ties them together. Parts makes the bindings
 * first, then the logs and globals that use them, the port, the form and the view of its sessions.
 * The request processor needs those sessions, while the form already needs the port, so the
 * processor is made last and handed to the port afterwards. The destructor undoes these links
 * before the members go.
 */
#include "manager/core/mainform/manager_assembly.h"

#include <algorithm>
#include <exception>
#include <optional>

#include "framework/bindings/t_qv_com.h"
#include "framework/types/t_exception.h"
#include "manager/core/binding/crypt_sub.h"
#include "manager/core/binding/no_user_request.h"
#include "manager/core/binding/qv_sdk.h"
#include "manager/core/logs/manager_logs.h"
#include "manager/core/options/manager_options.h"
#include "manager/core/plugins/t_qv_plugin.h"
#include "manager/core/processing/manager_global_var.h"
#include "manager/core/processing/process_request.h"
#include "manager/core/service/process_request_port.h"
#include "manager/core/sessions/session_store.h"
#include "manager/core/sessions/session_users.h"
#include "manager/core/startup/assistant_starter.h"
#include "qvplatform/paths.h"
#include "qvplatform/settings.h"

namespace {

// One of the manager's own bindings (its crypto binding, the main form's QVSDK binding), made for
// the manager's application name; null with the text when it cannot be made. The main form's
// QVSDK binding keeps the module loaded while the form exists, so that the last user's log-out
// does not unload it (with the store binding and registries it holds) only for the next login to
// load and start it again.
template <typename Binding>
std::unique_ptr<Binding> MadeBinding(std::string& failure) {
  // A failed binding does not stop the assembly: the exception becomes text in failure and the
  // caller gets null, which CryptSub and the failure getters pass on.
  try {
    return std::make_unique<Binding>(manager::kManagerAppName);
  } catch (const TException& e) {
    failure = e.GetMessage();
  } catch (const std::exception& e) {
    failure = e.what();
  }
  return nullptr;
}

// A plug-in that is not a TQVPlugin gives an empty identity, which differs from the nullopt that
// stands for no plug-in at all.
PluginIdentity IdentityOf(const std::shared_ptr<manager::ConversionPlugin>& plugin) {
  const auto* binding = dynamic_cast<const TQVPlugin*>(plugin.get());
  return binding != nullptr ? PluginIdentity{binding->GetProductName(), binding->GetFileVersion()}
                            : PluginIdentity{};
}

SessionContext SessionsOf(manager::ConversionPluginSlot& plugins, AssistantStarter& assistant) {
  SessionContext sessions;
  sessions.plugin = [&plugins]() -> std::optional<PluginIdentity> {
    // The slot is asked at each call, so a plug-in set later is seen; the local pointer holds it
    // while its name and version are read.
    auto plugin = plugins.Get();
    if (plugin == nullptr) return std::nullopt;
    return IdentityOf(plugin);
  };
  int64_t idle_wait = 0;
  // A missing, zero or negative setting leaves the wait SessionContext starts with. Larger values
  // are capped to fit 32 bits: 5000000000 becomes 4294967294.
  if (platform::ReadSettingInt("SessionIdleWaitMs", &idle_wait) && idle_wait > 0) {
    sessions.idle_wait_ms = static_cast<uint32_t>(std::min<int64_t>(idle_wait, 0xFFFFFFFE));
  }
  sessions.start_assistant = [&assistant](QVSdkMain& session) { assistant(session); };
  return sessions;
}

}  // namespace

// Members in the order they are made; they go in the reverse order.
struct ManagerAssembly::Parts {
  Parts(manager::ConversionPluginSlot& plugin_slot, const std::string& assistant_program)
      : plugins(plugin_slot),
        crypt_sub(MadeBinding<manager::TQVCryptSub>(crypt_failure)),
        form_sdk(MadeBinding<manager::QVSdk>(sdk_failure)),
        logs(crypt_sub.get()),
        globals(crypt_sub.get()),
        no_user(manager::kManagerAppName),
        port(&globals),
        assistant(assistant_program, UserTokenFromBank(g_QVCom), DefaultSessionStore(), &port),
        form(port, SessionsOf(plugins, assistant), ServiceLimits::FromSettings()),
        users(form.Sessions()) {}

  // Only a reference: the slot must outlive the assembly.
  manager::ConversionPluginSlot& plugins;
  // The two failure texts stand before the bindings because MadeBinding writes into them during
  // initialisation; declared later, they would not exist yet.
  std::string crypt_failure;
  std::string sdk_failure;
  std::unique_ptr<manager::TQVCryptSub> crypt_sub;
  std::unique_ptr<manager::QVSdk> form_sdk;
  manager::ManagerLogs logs;
  manager::TManagerGlobalVar globals;
  manager::HandleNoUserRequest no_user;
  ProcessRequestPort port;
  // Stands before form, whose session context keeps a reference to it, so it is destroyed after
  // the form.
  AssistantStarter assistant;
  MainFormCore form;
  SessionMapUsers users;
  std::unique_ptr<manager::ProcessRequest> processor;
};

ManagerAssembly::ManagerAssembly(manager::ConversionPluginSlot& plugins,
                                 const std::string& assistant_program)
    : parts_(std::make_unique<Parts>(plugins, assistant_program)) {
  parts_->logs.SetCommLogOn(manager::SaveLogOption());
  manager::InstallManagerLogs(&parts_->logs);
  parts_->form.SetTlsFilesSource([] {
    const std::string folder = platform::ProgramFolder();
    return TlsFiles{folder + "QVSdkSSL.key", folder + "QVSdkSSL.crt", folder + "QVSdkSSL.pem"};
  });
  manager::RequestProcessorParts processing;
  processing.sessions = &parts_->users;
  processing.noUser = &parts_->no_user;
  processing.plugins = &parts_->plugins;
  processing.logs = &parts_->logs;
  processing.globals = &parts_->globals;
  parts_->processor = std::make_unique<manager::ProcessRequest>(processing);
  // From here on the port has a processor to pass requests to.
  parts_->port.SetProcessor(parts_->processor.get());
}

ManagerAssembly::~ManagerAssembly() {
  // The form closes while the port still has its processor. Then the port lets go of the pointer
  // before the processor is destroyed, and the installed logs are withdrawn before parts_ frees
  // them.
  parts_->form.FormClose();
  parts_->port.SetProcessor(nullptr);
  parts_->processor.reset();
  manager::InstallManagerLogs(nullptr);
}

MainFormCore& ManagerAssembly::Form() { return parts_->form; }

manager::ConversionPluginSlot& ManagerAssembly::Plugins() { return parts_->plugins; }

manager::TQVCryptSub* ManagerAssembly::CryptSub() { return parts_->crypt_sub.get(); }

const std::string& ManagerAssembly::CryptFailure() const { return parts_->crypt_failure; }

const std::string& ManagerAssembly::SdkFailure() const { return parts_->sdk_failure; }
