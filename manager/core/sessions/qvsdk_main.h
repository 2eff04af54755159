// QVSdkMain: the session thread of one logged-in bank user. It logs the user in through its own
// QVSDK binding, reports the outcome to the main form (1125, 1126), starts the update program, and
// then serves the user's queued requests one at a time until it is stopped, keeping the bank
// session alive while idle; when it stops it answers every request still queued, logs the user
// out and gives its gate unit back. A stop serves the requests already queued first (the
// operator's log-out); the program's end (RequestEnd) serves none of them and cancels the
// exchange with the bank that the request being served waits in.
//
// Lifetime: made with Create (shared, since service threads that found the session keep it alive
// until their request is answered, and its own thread keeps it alive while it runs), started with
// Resume, stopped with Stop (sets the stop event and waits for the thread). The destructor stops
// it too; when the last owner is the session's own thread, the thread is at its end and is let go.
//
// Threads: SubmitRequest runs on any thread; Execute, the login and the serving of requests on
// the session thread; the accessors on any thread (momentary values for displays).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "framework/config/qv_ini_plus.h"
#include "framework/types/qv_property.h"
#include "framework/types/qv_string.h"
#include "manager/core/binding/sdk_binding.h"
#include "manager/core/queue/request_queue.h"
#include "qvplatform/threads.h"

class ManagerPort;
class QVSdkMain;
class RequestGate;
class RequestWait;
class QVSdkMainMap;
class SessionStore;

// The identity of the loaded conversion plug-in that the post-login check reports.
struct PluginIdentity {
  std::string product_name;
  std::string file_version;
};

// What every session of the process shares. The pointers must outlive the sessions.
struct SessionContext {
  ManagerPort* port = nullptr;    // required
  RequestGate* gate = nullptr;    // null: RequestGate::Process()
  QVSdkMainMap* map = nullptr;    // the duplicate test at the first login; null: no test
  SessionStore* store = nullptr;  // null: DefaultSessionStore()
  uint64_t owner_window = 0;
  std::string app_name = "QVSDK";
  // The login name the operator gave for this login, when known: a failed login names it, as
  // the bank has not named the user yet.
  std::string given_login_name;
  // The loaded conversion plug-in's identity; nullopt (or an empty function) when none is loaded.
  std::function<std::optional<PluginIdentity>()> plugin;
  // Starts the update program after the first successful login; empty: not started.
  std::function<void(QVSdkMain& session)> start_assistant;
  // The session's longest idle wait before a keep-alive call, in milliseconds.
  uint32_t idle_wait_ms = 43'200'000;
};

class QVSdkMain : public std::enable_shared_from_this<QVSdkMain> {
 public:
  static std::shared_ptr<QVSdkMain> Create(const SessionContext& context);
  QVSdkMain(const QVSdkMain&) = delete;
  QVSdkMain& operator=(const QVSdkMain&) = delete;
  ~QVSdkMain();

  // Starts the thread (once).
  void Resume();
  // Sets the stop event and waits for the thread to end. Safe to call more than once.
  void Stop();
  // Sets the stop event without waiting; Ended tells when the thread has run to its end (then
  // Stop returns at once). A main thread that must keep its events served waits for Ended.
  void RequestStop();
  // The program's end: RequestStop, and the requests still queued are answered at once (SDKM285,
  // not sent to the bank); the exchange of the request being served is cancelled (its answer:
  // SDKM286 when bytes of it went to the bank, SDKM285 when nothing of it went out), so
  // that the session goes on to its log-out at once.
  void RequestEnd();
  bool Ended() const { return ended_.load(); }
  // The session thread's id once it runs (its store container's), else 0.
  uint32_t ThreadId() const { return thread_id_.load(); }

  // Serves one request on the session (any thread): queues it, waits for the answer. The result
  // is the record's (0 with the reply when served), or -1 when the queue refused it. wait: how
  // the caller waits (request_wait.h); null blocks until the answer. A bounded wait that ends
  // first gives -1 with SDKM256; the request is then withdrawn from the queue, or served for no
  // one when the session has it already (SDKM257 in the system log). refused (when given) tells
  // whether the reply reads as a packet whose RETCOD is not 0 (the result may be 0): the request
  // service counts such a request as failed; the session counts its own failures itself.
  static int32_t SubmitRequest(QVSdkMain* session, const QVString& request, const QVString& funnam,
                               QVString& reply, QVString& error, int32_t& waited_seconds,
                               QVProperty& user, int32_t& waited_milliseconds,
                               RequestWait* wait = nullptr, bool* refused = nullptr);

  static int32_t GetActiveCount();

  int32_t GetQueueCount() const { return queue_.GetCount(); }
  int32_t GetRequestCount() const { return requests_.load(); }
  int32_t GetFailureCount() const { return failures_.load(); }
  double GetRequestBytes() const { return static_cast<double>(request_bytes_.load()); }
  CRequestQueue& GetQueue() { return queue_; }
  QVString GetCurrentFunction() const;
  QVString GetStatusText() const;
  QVProperty GetLoginProperty() const;
  bool IsLoggedIn() const { return logged_in_.load(); }
  bool IsDuplicate() const { return duplicate_.load(); }
  // Stop has been called: the session serves no further record.
  bool IsStopping() const { return terminate_.load(); }
  std::string GetTraceLog();

  // One login attempt with its bookkeeping (RETCOD, ERRMSG); true when logged in.
  bool Login();
  int32_t DoLogin(QVString& error);
  // Serves one record on the session thread; false only when the login before it failed (not
  // when it was not tried because the bank gave no answer).
  bool DoRequest(QVSDKDATA* record);
  int32_t CallXmlComm(const QVString& request, QVString& reply, QVString& error);
  // The post-login checks (plug-in identity, bank notice).
  int32_t CheckPlugin(QVString& error);
  int32_t CheckNotice(QVString& text);

  const SessionContext& Context() const { return context_; }

 private:
  explicit QVSdkMain(const SessionContext& context);

  void Execute();
  // Lets go of the QVSDK binding (session thread, once the session serves nothing more).
  void ReleaseBinding();
  // Sends a post-login check's packet and reads its reply: 0 with the reply, else the check's
  // failure result with its text (logged when log_refusals is set).
  int32_t SendCheck(const char* check, const QVString& funnam, QVIniPlus& request, QVIniPlus& reply,
                    QVString& text, int32_t unreadable_result, bool log_refusals);
  void ServeQueue();
  void ServeRecord(QVSDKDATA* record);
  // id: one of the kStatus constants of session_status.h, kept by its address.
  void SetStatus(const char* id, const std::string& step);
  void ClearStatus();
  void SetCurrentFunction(const QVString& function);
  void WriteSysLog(const std::string& text, int32_t level);
  RequestGate& Gate() const;
  SessionStore& Store() const;
  void ReadStatisticsSwitch();
  bool StatisticsOn() const;
  void RecordStatistics(const std::function<void(const std::string&, const std::string&)>& call);

  SessionContext context_;
  std::unique_ptr<SdkBinding> binding_;
  mutable std::mutex texts_lock_;  // the login properties, status text and current function
  QVProperty login_properties_;
  QVString current_function_;
  // The status is kept as its message id and step and put into words only when read: a request
  // passes several steps, and each text is a look-up in the resource database.
  const char* status_id_ = nullptr;
  std::string status_step_;
  std::atomic<bool> logged_in_{false};
  std::atomic<bool> duplicate_{false};
  std::atomic<bool> holds_slot_{false};
  // Set by DoLogin when the keep-alive before a request failed only after the channel's whole
  // time-out: the bank gives no answer, so no login was tried (session thread only).
  bool bank_silent_ = false;
  platform::Event stop_event_{platform::EventReset::kManual, false};
  platform::Event request_event_{platform::EventReset::kAutomatic, false};
  CRequestQueue queue_;
  std::atomic<int32_t> requests_{0};
  std::atomic<int32_t> failures_{0};
  std::atomic<uint64_t> request_bytes_{0};
  std::mutex thread_lock_;
  std::thread thread_;
  std::atomic<bool> terminate_{false};
  std::atomic<bool> ending_{false};  // RequestEnd: serve nothing more, cancel the exchange
  std::atomic<bool> ended_{false};
  std::atomic<uint32_t> thread_id_{0};
};

// Whether FUNNAM runs without the keep-alive and login step ("Signature", any letter case).
bool IsNoLoginFunction(const QVString& funnam);
