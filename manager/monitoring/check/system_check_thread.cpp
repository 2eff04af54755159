// The system check thread: its instance, requests, due test, thread body and reports.
#include <charconv>
#include <exception>

#include "framework/types/t_exception.h"
#include "manager/core/options/manager_options.h"
#include "manager/core/options/message_text.h"
#include "manager/monitoring/check/system_check.h"

namespace {

constexpr char kOptCheckInterval[] = "CheckInterval";
constexpr char kOptLastCheckTime[] = "LastCheckTime";
constexpr char kDefaultCheckInterval[] = "15";
constexpr char kDefaultLastCheckTime[] = "0";
constexpr int64_t kMinuteMs = 60000;
constexpr char kCrLf[] = "\r\n";

// Guards the pointer below, which sessions read in RunAutomatic while the main thread may be
// freeing it.
std::mutex g_instanceLock;
std::unique_ptr<QVSdkSystemCheck> g_instance;

// A decimal integer (an optional sign and digits, nothing else); the fallback for any other text,
// so that a damaged option neither stops the caller nor makes every request due.
int64_t DecimalOr(const std::string& text, int64_t fallback) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  // from_chars accepts a leading minus but no plus, so the plus is skipped here: "+15" reads as
  // 15.
  if (begin != end && *begin == '+') ++begin;
  int64_t value = 0;
  const auto result = std::from_chars(begin, end, value);
  // The whole text must be used up: "15 min" stops at the blank and gives the fallback, as do an
  // empty text and a number too large for 64 bits.
  if (result.ec != std::errc() || result.ptr != end) return fallback;
  return value;
}

}  // namespace

const std::string QVSdkSystemCheck::kSeparatorLine = std::string(73, '-') + kCrLf;

QVSdkSystemCheck::QVSdkSystemCheck(std::unique_ptr<syscheck::SystemCheckServices> services)
    : services_(std::move(services)) {}

QVSdkSystemCheck::~QVSdkSystemCheck() {
  terminated_.store(true);
  // The flag is set first, for a run in progress to see at its next test; the event wakes a thread
  // that is waiting for requests. Without the event that endless wait would keep join from
  // returning.
  stopEvent_.Set();
  if (thread_.joinable()) thread_.join();
}

QVSdkSystemCheck* QVSdkSystemCheck::Instance() { return Instance(nullptr); }

QVSdkSystemCheck* QVSdkSystemCheck::Instance(
    std::unique_ptr<syscheck::SystemCheckServices> services) {
  std::lock_guard guard(g_instanceLock);
  if (!g_instance) {
    if (!services) services = std::make_unique<syscheck::ProcessCheckServices>();
    g_instance = std::make_unique<QVSdkSystemCheck>(std::move(services));
  }
  return g_instance.get();
}

void QVSdkSystemCheck::FreeInstance() {
  std::unique_ptr<QVSdkSystemCheck> instance;
  {
    std::lock_guard guard(g_instanceLock);
    // Once the pointer is moved out, RunAutomatic finds no instance, and a later call of Instance
    // would make a new one.
    instance = std::move(g_instance);
  }
  instance.reset();  // outside the lock: the thread may take a while to end
}

void QVSdkSystemCheck::RunAutomatic() {
  // Held through Run so that FreeInstance cannot destroy the instance midway. Run only records the
  // request and does not wait for the check; it must not call Instance, since this mutex is not
  // recursive.
  std::lock_guard guard(g_instanceLock);
  if (g_instance) g_instance->Run(false, nullptr);
}

void QVSdkSystemCheck::Start(uint32_t mainThreadId) {
  if (started_) return;
  started_ = true;
  // Set before the thread is made, because Execute reads it first thing.
  mainThreadId_ = mainThreadId;
  thread_ = std::thread([this] { Execute(); });
}

void QVSdkSystemCheck::Run(bool manual, SystemCheckWindow* window) {
  if (manual) {
    if (window == nullptr) return;
    {
      std::lock_guard guard(requestLock_);
      pendingWindow_ = window;
    }
    // Signalled after the request is stored, so the woken thread finds it.
    runEvent_.Set();
    return;
  }
  // Tested on the caller's thread at the time of the request: one that comes too early leaves
  // nothing pending and is not made up for later.
  if (!IsCheckDue()) return;
  {
    std::lock_guard guard(requestLock_);
    pendingAutomatic_ = true;
  }
  runEvent_.Set();
}

bool QVSdkSystemCheck::IsCheckDue() {
  const int64_t minutes =
      DecimalOr(manager::GetOption(kOptCheckInterval, true, kDefaultCheckInterval), 15);
  const int64_t interval = minutes * kMinuteMs;
  const int64_t last =
      DecimalOr(manager::GetOption(kOptLastCheckTime, true, kDefaultLastCheckTime), 0);
  const int64_t now = services_->ServerTimeMs();
  // With 15 minutes the interval is 15 * 60000 = 900000 ms: after a run stored at 1000000, a
  // request at 1899999 is refused and one at 1900000 is due.
  return now - last >= interval;
}

void QVSdkSystemCheck::Execute() {
  services_->AttachToMainThread(mainThreadId_);
  while (!Terminated()) {
    const uint32_t signalled = platform::WaitForAny({&stopEvent_, &runEvent_}, platform::kInfinite);
    // The result is taken as a position in the list above: 0 is the stop event, 1 the run event,
    // and anything else just waits again.
    if (signalled == 0) break;
    if (signalled != 1) continue;
    Destination destination;
    // A wake-up may find nothing: an earlier pass has already taken the request, or ForgetWindow
    // has withdrawn it.
    if (TakeRequest(destination)) PerformRun(destination);
  }
}

bool QVSdkSystemCheck::TakeRequest(Destination& destination) {
  std::lock_guard guard(requestLock_);
  if (pendingWindow_ != nullptr) {
    destination = Destination{true, pendingWindow_};
  } else if (pendingAutomatic_) {
    destination = Destination{false, nullptr};
  } else {
    return false;
  }
  // One run serves every request made so far.
  pendingWindow_ = nullptr;
  pendingAutomatic_ = false;
  return true;
}

void QVSdkSystemCheck::PerformRun(const Destination& destination) {
  SetDestination(destination);
  collected_.clear();
  try {
    // Stored before the stages, so a failed login during a run is measured against this run's
    // start and normally queues no second one.
    manager::SetOption(kOptLastCheckTime, std::to_string(services_->ServerTimeMs()));
    const std::string header =
        L("SDKM153  ;" + services_->ServerDisplayTime()) + kCrLf + kSeparatorLine;
    // Must go out before the header, because the form empties its result view on this message and
    // would wipe a header shown earlier.
    if (destination.manual) Post(CheckMessage{kCheckRunStarted});
    collected_.clear();
    Report(header, false);
    RunStages();
    Report(L("SDKM154  ;" + services_->ServerDisplayTime()), false);
  } catch (const TException& error) {
    // Only a failure of the clock or the texts gets here; the run still ends in order.
    Report(error.GetMessage(), false);
  } catch (const std::exception& error) {
    Report(error.what(), false);
  } catch (...) {
  }
  // Outside the try block above, so a run that failed still releases its form or writes what it
  // collected.
  if (destination.manual) {
    Post(CheckMessage{kCheckRunEnded});
  } else {
    try {
      services_->WriteCheckLog(collected_ + kCrLf);
    } catch (...) {
    }
  }
  collected_.clear();
  // Drops the window pointer, so that the check holds nothing of the form between runs.
  SetDestination(Destination{});
}

void QVSdkSystemCheck::RunStages() {
  // Caught here and not only in PerformRun, so the footer line still follows a failed stage. A
  // failure in the environment checks skips the network checks.
  try {
    CheckEnvironment();
    CheckNetwork();
  } catch (const TException& error) {
    Report(error.GetMessage(), false);
  } catch (const std::exception& error) {
    Report(error.what(), false);
  } catch (...) {
    Report("unknown error", false);
  }
}

void QVSdkSystemCheck::Report(const std::string& text, bool highlight) {
  // ForgetWindow clears the window but leaves manual set, so the remaining texts of an abandoned
  // manual run are dropped in Post and do not end up in the check log.
  if (destination_.manual) {
    Post(CheckMessage{kCheckResultText, text, highlight});
  } else {
    collected_ += text;
    collected_ += kCrLf;
  }
}

void QVSdkSystemCheck::Post(CheckMessage message) {
  // Held through the post, so ForgetWindow has to wait for it. PostCheckMessage must therefore not
  // call back into Report or ForgetWindow on this thread, which would deadlock.
  std::lock_guard guard(windowLock_);
  if (destination_.window == nullptr) return;
  try {
    destination_.window->PostCheckMessage(std::move(message));
  } catch (...) {
  }
}

void QVSdkSystemCheck::SetDestination(const Destination& destination) {
  std::lock_guard guard(windowLock_);
  destination_ = destination;
}

void QVSdkSystemCheck::ForgetWindow(SystemCheckWindow* window) {
  {
    std::lock_guard guard(requestLock_);
    if (pendingWindow_ == window) pendingWindow_ = nullptr;
  }
  std::lock_guard guard(windowLock_);
  if (destination_.window == window) destination_.window = nullptr;
}

std::string QVSdkSystemCheck::L(const std::string& id) const { return MessageText(id, true); }

std::string QVSdkSystemCheck::TrimText(std::string& text) {
  const auto isTrimmed = [](char ch) { return ch == '\r' || ch == '\n' || ch == ' '; };
  size_t begin = 0;
  while (begin < text.size() && isTrimmed(text[begin])) ++begin;
  size_t end = text.size();
  while (end > begin && isTrimmed(text[end - 1])) --end;
  // Changes the caller's string as well as returning it. For "\r\n ok \r\n" begin stops at 3 and
  // end at 5, which leaves "ok"; a text of nothing but trimmed characters becomes empty, and tabs
  // are kept.
  text = text.substr(begin, end - begin);
  return text;
}

void AppendStrings(QVStringVector& target, const QVStringVector& source) {
  target.insert(target.end(), source.begin(), source.end());
}
