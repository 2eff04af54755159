// One request's road through a session: submission on the receiving thread, service on the
// session thread, XmlComm through the request gate.
#include <atomic>
#include <chrono>
#include <ctime>
#include <exception>

#include "framework/types/t_exception.h"
#include "manager/core/options/message_text.h"
#include "manager/core/port/manager_port.h"
#include "manager/core/sessions/monitoring_seam.h"
#include "manager/core/sessions/qvsdk_main.h"
#include "manager/core/sessions/reply_info.h"
#include "manager/core/sessions/request_gate.h"
#include "manager/core/sessions/request_wait.h"
#include "manager/core/sessions/session_status.h"
#include "qvplatform/exchange_cancel.h"
#include "qvplatform/login_dialog_forms.h"
#include "qvplatform/settings.h"

namespace {

constexpr int32_t kQueueBusyCount = 10;
// The result of a request whose submitter stopped waiting for it.
constexpr int32_t kRequestAbandoned = -1;

// Waits for the session's answer: without limit, or through the submitter's bounded wait. False
// when the bounded wait ended first: the record is taken out of the queue while it still waits
// there, and otherwise left to the session, which serves it for no one.
bool AwaitAnswer(CRequestQueue& queue, QVSDKDATA& record, RequestWait* wait,
                 std::chrono::milliseconds bound) {
  if (wait == nullptr) {
    record.response_event.Wait(platform::kInfinite);
    return true;
  }
  if (wait->Wait([&record] { return record.response_event.IsSignalled(); }, bound)) {
    return true;
  }
  if (queue.Withdraw(&record) || record.MarkAbandoned()) return false;
  // The answer came first: its signal follows at once.
  record.response_event.Wait(platform::kInfinite);
  return true;
}

// Gives the request's unit back however XmlComm ends. A dialog that the request opens (a
// configuration dialog of the base module) gives it back while it waits for its user
// (qvplatform/login_dialog_forms.h), so that a login does not wait for that user, and closes,
// cancelled, when the session is told to stop (the program's end waits for the session).
class RequestUnit {
 public:
  RequestUnit(RequestGate& gate, const std::atomic<bool>& stop) : gate_(gate) {
    gate_.TakeRequestUnit();
    platform::LoginWaitHooks hooks;
    hooks.release = [this] { gate_.ReleaseRequestUnit(); };
    hooks.reacquire = [this] { gate_.TakeRequestUnit(); };
    hooks.cancelled = [&stop] { return stop.load(); };
    previous_ = platform::SetThreadLoginWaitHooks(std::move(hooks));
  }
  ~RequestUnit() {
    platform::SetThreadLoginWaitHooks(previous_);
    gate_.ReleaseRequestUnit();
  }
  RequestUnit(const RequestUnit&) = delete;
  RequestUnit& operator=(const RequestUnit&) = delete;

 private:
  RequestGate& gate_;
  platform::LoginWaitHooks previous_;
};

// The answer of a request whose exchange the program's end cancelled. It keeps the bank's answer
// only when that came whole (a reply whose RETCOD is 0). Otherwise, whether the failure came as
// the call's result or inside its reply packet (XmlComm answers a failed host call with a packet
// of its own), it becomes SDKM286 with the failure's text when bytes of the request went to the
// bank, which may then act on it, and SDKM285 when nothing of it went out.
void AnswerCancelledExchange(QVSDKDATA& record, bool request_sent) {
  int32_t result = record.result;
  QVString failure = record.error;
  if (result == 0) {
    QVProperty info;
    if (!ReadReplyInfo(record.reply, info)) {
      result = -9;
    } else {
      result = static_cast<int32_t>(info.GetValue("RETCOD").Trim().ToLong());
      if (result == 0) return;
      failure = info.GetValue("ERRMSG");
    }
  }
  record.reply.clear();
  record.result = result;
  if (!request_sent) {
    record.error = MessageText("SDKM285", false);
    return;
  }
  record.error = MessageText("SDKM286  ;" + record.function, false);
  if (!failure.empty()) record.error += "(" + failure + ")";
}

}  // namespace

bool IsNoLoginFunction(const QVString& funnam) {
  static const char* const kNoLoginFunctions[] = {"Signature"};
  for (const char* name : kNoLoginFunctions) {
    if (funnam.LowerCase() == QVString(name).LowerCase()) {
      return true;
    }
  }
  return false;
}

int32_t QVSdkMain::SubmitRequest(QVSdkMain* session, const QVString& request,
                                 const QVString& funnam, QVString& reply, QVString& error,
                                 int32_t& waited_seconds, QVProperty& user,
                                 int32_t& waited_milliseconds, RequestWait* wait, bool* refused) {
  if (session == nullptr) {
    error = MessageText("SDKM013", false);
    return -1;
  }
  session->requests_.fetch_add(1);
  session->request_bytes_.fetch_add(request.size());

  const QVSDKDATAPtr record = std::make_shared<QVSDKDATA>();
  record->request = request;
  record->function = funnam;
  record->submit_time = static_cast<int64_t>(std::time(nullptr));
  record->submit_clock = platform::TickCount();
  user = session->GetLoginProperty();
  const std::string cornbr = user.GetValue("CORNBR");
  const std::string lgnnam = user.GetValue("LGNNAM");
  const bool statistics = session->StatisticsOn();
  MonitoringSeam& monitoring = Monitoring();
  if (statistics && session->queue_.GetCount() > kQueueBusyCount) {
    monitoring.AddQueueBusy(cornbr, lgnnam);
  }

  if (!session->queue_.Push(record)) {
    waited_seconds = 0;
    session->failures_.fetch_add(1);
    // A closed queue belongs to a session that is stopping: its user is no longer logged in, or
    // the program is ending.
    const char* id = !session->queue_.IsClosed() ? "SDKM086"
                     : session->ending_.load()   ? "SDKM285"
                                                 : "SDKM013";
    error = MessageText(id, false);
    if (statistics) {
      monitoring.AddQueueFull(cornbr, lgnnam);
      monitoring.AddRequest(cornbr, lgnnam);
      monitoring.AddBytes(cornbr, lgnnam, request.size());
      monitoring.AddFailure(cornbr, lgnnam, funnam, error);
    }
    return -1;
  }

  // Every queued record is answered exactly once: by the session, or by the queue when it closes.
  const std::chrono::milliseconds bound =
      wait != nullptr ? SessionRequestBound() : std::chrono::milliseconds::max();
  if (!AwaitAnswer(session->queue_, *record, wait, bound)) {
    waited_seconds = 0;
    session->failures_.fetch_add(1);
    error = MessageText(
        "SDKM256  ;" + funnam + "  ;" + std::to_string((bound.count() + 999) / 1000), false);
    if (statistics) {
      monitoring.AddFailure(cornbr, lgnnam, funnam, error);
      monitoring.AddRequest(cornbr, lgnnam);
      monitoring.AddBytes(cornbr, lgnnam, request.size());
    }
    return kRequestAbandoned;
  }
  const int32_t result = record->result;
  waited_seconds = record->waited_seconds;
  waited_milliseconds = record->waited_milliseconds;
  reply = record->reply;
  error = record->error;

  bool failure_to_record = false;
  QVProperty info;
  if (!ReadReplyInfo(reply, info)) {
    session->failures_.fetch_add(1);
    failure_to_record = true;
  } else {
    const int64_t retcod = info.GetValue("RETCOD").Trim().ToLong();
    if (result != 0 || retcod != 0) {
      session->failures_.fetch_add(1);
      if (refused != nullptr) *refused = true;
      if (statistics) {
        monitoring.AddFailure(cornbr, lgnnam, info.GetValue("FUNNAM"), info.GetValue("ERRMSG"));
      }
    }
  }
  if (statistics) {
    if (failure_to_record) {
      monitoring.AddFailure(cornbr, lgnnam, funnam, error);
    }
    monitoring.AddRequest(cornbr, lgnnam);
    monitoring.AddBytes(cornbr, lgnnam, request.size());
  }
  return result;
}

void QVSdkMain::ServeRecord(QVSDKDATA* record) {
  SetCurrentFunction(record->function);
  record->waited_seconds =
      static_cast<int32_t>(static_cast<int64_t>(std::time(nullptr)) - record->submit_time);
  record->waited_milliseconds = static_cast<int32_t>(platform::TickCount() - record->submit_clock);
  bool served = true;
  if (record->waited_seconds > queue_.MaxQueueTime()) {
    record->error = MessageText("SDKM105", false);
    record->result = -1;
  } else {
    served = DoRequest(record);
  }
  SetCurrentFunction("");
  if (!record->MarkAnswered()) {
    // Its window stopped waiting (the wait's own message told the operator): the answer is only
    // noted here, the record goes when the queue's caller lets go of it.
    WriteSysLog(
        MessageText("SDKM257  ;" + record->function + "  ;" + std::to_string(record->result),
                    false),
        2);
  }
  record->response_event.Set();
  if (!served && context_.port != nullptr) {
    // A failed re-login pauses the session before its next record (or until it is stopped).
    const int32_t pause = context_.port->ReloginIntervalMs();
    if (pause > 0) {
      stop_event_.Wait(static_cast<uint32_t>(pause));  // manual reset: the wait consumes nothing
    }
  }
}

bool QVSdkMain::DoRequest(QVSDKDATA* record) {
  if (ending_.load()) {
    record->error = MessageText("SDKM285", false);
    record->result = -1;
    return true;
  }
  // The program's end cancels the exchange the request waits in; whether it did tells which
  // answer the request gets.
  bool cancelled = false;
  platform::ExchangeCancelScope cancel([this, &cancelled] {
    if (ending_.load()) cancelled = true;
    return cancelled;
  });
  // The keep-alive and the request's own host calls each post to the bank and read the channel's
  // settings: one request reads each setting once, and an edit counts from the next request.
  platform::SettingsReadScope settings;
  if (!IsNoLoginFunction(GetCurrentFunction())) {
    bank_silent_ = false;
    if (!Login()) {
      if (cancelled || ending_.load()) {
        // Cancelled before the request itself went to the bank.
        record->error = MessageText("SDKM285", false);
        record->result = -1;
        return true;
      }
      const QVProperty properties = GetLoginProperty();
      record->error = properties.GetValue("ERRMSG");
      record->result = static_cast<int32_t>(properties.GetValue("RETCOD").ToLong());
      // No login was tried against a bank that gives no answer: nothing to pause for.
      return bank_silent_;
    }
  }
  SetStatus(kStatusWaiting, "#2");
  const uint64_t sent_before = platform::RequestsSent();
  {
    RequestUnit unit(Gate(), terminate_);
    if (ending_.load()) {
      // The end came while the request waited for its turn: it never went to the bank.
      record->error = MessageText("SDKM285", false);
      record->result = -1;
      return true;
    }
    SetStatus(kStatusXmlComm, "#0");
    try {
      record->result = CallXmlComm(record->request, record->reply, record->error);
    } catch (const TException& e) {
      record->error = e.GetMessage();
      record->result = -9;
    } catch (const std::exception& e) {
      record->error =
          std::string("QVSdkManager System Error:QVSdkMain::DoRequest\xA3\xBA") + e.what();
      record->result = -9;
    }
    SetStatus(kStatusXmlComm, "#1");
  }
  if (cancelled) AnswerCancelledExchange(*record, platform::RequestsSent() != sent_before);
  SetStatus(kStatusWaiting, "#3");
  return true;
}

int32_t QVSdkMain::CallXmlComm(const QVString& request, QVString& reply, QVString& error) {
  if (binding_ == nullptr) {
    error = MessageWithCode("SDKM000");
    return -9;
  }
  std::string buffer;
  char* text = nullptr;
  int32_t length = 0;
  const int32_t result = binding_->XmlComm(request, &text, &length, buffer);
  if (result == 0 && text != nullptr && length > 0) {
    reply = QVString(text, static_cast<size_t>(length));
  }
  error = buffer;
  std::string free_message;
  binding_->FreeBuffer(text, free_message);
  return result;
}
