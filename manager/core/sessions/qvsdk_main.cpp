#include "manager/core/sessions/qvsdk_main.h"

#include "framework/types/t_exception.h"
#include "manager/core/options/message_text.h"
#include "manager/core/port/manager_port.h"
#include "manager/core/sessions/request_gate.h"
#include "manager/core/sessions/session_messages.h"
#include "manager/core/sessions/session_status.h"
#include "manager/core/sessions/session_store.h"
#include "qvplatform/threads.h"

namespace {

OptionText PortOptions(ManagerPort* port) {
  return [port](const std::string& name) {
    return port != nullptr ? port->GetOption(name, "", false) : std::string();
  };
}

}  // namespace

std::shared_ptr<QVSdkMain> QVSdkMain::Create(const SessionContext& context) {
  return std::shared_ptr<QVSdkMain>(new QVSdkMain(context));
}

QVSdkMain::QVSdkMain(const SessionContext& context)
    : context_(context), queue_(&request_event_, ReadQueueLimits(PortOptions(context.port))) {}

QVSdkMain::~QVSdkMain() { Stop(); }

void QVSdkMain::Resume() {
  std::lock_guard<std::mutex> guard(thread_lock_);
  if (!thread_.joinable() && !terminate_.load()) {
    // The thread shares the session, so a session nobody holds yet (its 1125 not handled) lives
    // until its thread ends.
    thread_ = std::thread([self = shared_from_this()] {
      self->Execute();
      self->ended_.store(true);
    });
  }
}

void QVSdkMain::RequestStop() {
  terminate_.store(true);
  stop_event_.Set();
}

void QVSdkMain::RequestEnd() {
  ending_.store(true);
  queue_.Close(-1, MessageText("SDKM285", false));
  RequestStop();
}

void QVSdkMain::Stop() {
  std::lock_guard<std::mutex> guard(thread_lock_);
  RequestStop();
  if (!thread_.joinable()) {
    return;
  }
  if (thread_.get_id() == std::this_thread::get_id()) {
    // The last owner let go on the session's own thread (a post without a main form): the
    // thread is at its end and cannot wait for itself.
    thread_.detach();
    return;
  }
  thread_.join();
}

void QVSdkMain::ReleaseBinding() {
  std::unique_ptr<SdkBinding> binding;
  {
    std::lock_guard<std::mutex> guard(texts_lock_);  // GetTraceLog reads it on other threads
    binding = std::move(binding_);
  }
}

RequestGate& QVSdkMain::Gate() const {
  return context_.gate != nullptr ? *context_.gate : RequestGate::Process();
}

SessionStore& QVSdkMain::Store() const {
  return context_.store != nullptr ? *context_.store : DefaultSessionStore();
}

int32_t QVSdkMain::GetActiveCount() { return RequestGate::Process().ActiveCount(); }

QVString QVSdkMain::GetCurrentFunction() const {
  std::lock_guard<std::mutex> guard(texts_lock_);
  return current_function_;
}

QVString QVSdkMain::GetStatusText() const {
  const char* id = nullptr;
  std::string step;
  {
    std::lock_guard<std::mutex> guard(texts_lock_);
    id = status_id_;
    step = status_step_;
  }
  return id != nullptr ? QVString(StatusText(id, step)) : QVString();
}

QVProperty QVSdkMain::GetLoginProperty() const {
  std::lock_guard<std::mutex> guard(texts_lock_);
  return login_properties_;
}

std::string QVSdkMain::GetTraceLog() {
  SdkBinding* binding = nullptr;
  {
    std::lock_guard<std::mutex> guard(texts_lock_);
    binding = binding_.get();
  }
  return binding != nullptr ? binding->TraceLog() : std::string();
}

void QVSdkMain::SetStatus(const char* id, const std::string& step) {
  std::lock_guard<std::mutex> guard(texts_lock_);
  status_id_ = id;
  status_step_ = step;
}

void QVSdkMain::ClearStatus() {
  std::lock_guard<std::mutex> guard(texts_lock_);
  status_id_ = nullptr;
  status_step_.clear();
}

void QVSdkMain::SetCurrentFunction(const QVString& function) {
  std::lock_guard<std::mutex> guard(texts_lock_);
  current_function_ = function;
}

void QVSdkMain::WriteSysLog(const std::string& text, int32_t level) {
  if (context_.port != nullptr) {
    context_.port->WriteSysLog(text, level);
  }
}

void QVSdkMain::ReadStatisticsSwitch() {
  try {
    Gate().SetStatisticsOn(Store().StatisticsSwitch() == "ON");
  } catch (const TException& e) {
    // The switch keeps its value; the session serves on.
    WriteSysLog("QVSdkMain statistics switch: " + e.GetMessage(), 2);
  }
}

bool QVSdkMain::StatisticsOn() const { return Gate().StatisticsOn(); }

void QVSdkMain::Execute() {
  thread_id_.store(static_cast<uint32_t>(platform::CurrentThreadId()));
  const bool logged_in = Login();
  // A session whose first login failed or was cancelled serves nothing: its QVSDK binding goes
  // now, on this thread, and not with the report below, which the form may never handle (its
  // window closed first) and which would then keep QVSDK loaded until the program's exit, where
  // QVSDK's own unloading of the base module runs inside the loader's finalisation and crashes.
  if (!logged_in) ReleaseBinding();
  if (logged_in) {
    // Known before the form lists the session, so that its first request is counted too.
    std::lock_guard<std::mutex> lock(Gate().LoginLock());
    ReadStatisticsSwitch();
  }
  // The form takes the session into the map, or lets it go when the login failed or the name is
  // already there; the posted record shares the session, so it lives on while the form decides.
  platform::PostedMessage done;
  done.number = kSessionLoginDone;
  done.record = std::make_unique<SessionPosted>(shared_from_this());
  platform::PostToMainForm(std::move(done));
  if (!logged_in) {
    queue_.Close(-1, MessageText("SDKM013", false));
    if (holds_slot_.exchange(false)) {
      std::lock_guard<std::mutex> lock(Gate().LoginLock());
      Gate().ReleaseSlotLocked();
    }
    return;
  }

  if (context_.start_assistant) {
    context_.start_assistant(*this);
  }

  RequestGate& gate = Gate();
  {
    std::lock_guard<std::mutex> lock(gate.LoginLock());
    gate.EnterServingLocked();
    SetStatus(kStatusWaiting, "#4");
  }
  if (context_.port != nullptr) {
    context_.port->ReloginIntervalMs();  // reloads the system parameters
  }
  ClearStatus();

  while (!terminate_.load()) {
    SetStatus(kStatusWaiting, "");
    const uint32_t result =
        platform::WaitForAny({&stop_event_, &request_event_}, context_.idle_wait_ms);
    SetStatus(kStatusWaiting, "->" + std::to_string(result));
    if (result == 0) {
      break;
    }
    if (result == 1) {
      ServeQueue();
    } else if (result == platform::kWaitFailed) {
      WriteSysLog("dwRet = WAIT_FAILED! " + std::to_string(result), 2);
    } else if (result == platform::kWaitTimedOut) {
      std::string message;
      if (binding_ != nullptr && binding_->SetAlive(message) != 0) {
        WriteSysLog("SetAlive failed:" + message, 0);
      }
    } else {
      WriteSysLog("dwRet = " + std::to_string(result), 2);
    }
    ClearStatus();
  }

  // Requests still waiting are answered now: nobody serves this queue any more.
  queue_.Close(-1, MessageText(ending_.load() ? "SDKM285" : "SDKM013", false));

  if (!duplicate_.load() && binding_ != nullptr) {
    std::string message;
    binding_->Logout(message);
    WriteSysLog(MessageText("SDKM042  ;" + GetLoginProperty().GetValue("LGNNAM"), true), 0);
  }

  {
    std::lock_guard<std::mutex> lock(gate.LoginLock());
    SetStatus(kStatusWaiting, "#6");
    gate.LeaveServingLocked();
    SetStatus(kStatusWaiting, "#7");
    if (holds_slot_.exchange(false)) {
      gate.ReleaseSlotLocked();
    }
  }
}

void QVSdkMain::ServeQueue() {
  // A log-out serves what is queued first; the program's end answered it already.
  while (!queue_.IsEmpty() && !ending_.load()) {
    // Held while served: a submitter that stopped waiting no longer keeps the record alive.
    const QVSDKDATAPtr record = queue_.Pop();
    if (record != nullptr) {
      ServeRecord(record.get());
    }
  }
}
