/*
 * Builds the two panel texts from counters, labels and queue data that it reads through a services
 * interface. One object per process, made on first use, keeps the last session text, because a
 * call without a session hands that text back. A live session is first wrapped in a figures
 * adapter, so both session overloads end in the same building code. Nothing here locks, so calls
 * must stay on one thread.
 */
#include "manager/monitoring/stats/run_info.h"

#include <charconv>
#include <ctime>

#include "framework/bindings/gdm.h"
#include "framework/common/common_helpers.h"
#include "framework/resources/text_translation.h"
#include "manager/core/processing/process_request.h"

namespace {

constexpr char kCr[] = "\r";
constexpr char kDashLine[] = "---------------\r";

class SystemServices : public RunInfoServices {
 public:
  int32_t RequestCount() override { return manager::GetRequestCount(); }
  int32_t FailedRequestCount() override { return manager::GetFailedRequestCount(); }
  std::string Label(const std::string& id) override { return LocalizeMessage(id, true); }
  std::string FunctionDisplayName(const std::string& funnam) override {
    return GDM::GetIniProperty("SYS:PROP:SYSPARAM", "QVSDKFUNNAM", funnam);
  }
  std::string InCurrentCharset(const std::string& text) override {
    return TextInCurrentCharset(text);
  }
  int64_t Now() override { return static_cast<int64_t>(std::time(nullptr)); }
};

// The slot is a function-local static, so it exists from its first use, whether Instance or
// FreeInstance comes first.
std::unique_ptr<RunInfo>& InstanceSlot() {
  static std::unique_ptr<RunInfo> instance;
  return instance;
}

}  // namespace

std::unique_ptr<RunInfoServices> SystemRunInfoServices() {
  return std::make_unique<SystemServices>();
}

// std::to_chars ignores the locale and writes no terminating zero, so the string ends at
// result.ptr; 1536 bytes are 1.5 kilobytes and give "1.50".
std::string KilobyteText(double bytes) {
  char text[64];
  const auto result =
      std::to_chars(text, text + sizeof text, bytes / 1024.0, std::chars_format::fixed, 2);
  return std::string(text, result.ptr);
}

RunInfo::RunInfo(std::unique_ptr<RunInfoServices> services) : services_(std::move(services)) {}

RunInfo& RunInfo::Instance() {
  std::unique_ptr<RunInfo>& slot = InstanceSlot();
  if (!slot) slot = std::make_unique<RunInfo>(SystemRunInfoServices());
  return *slot;
}

void RunInfo::FreeInstance() { InstanceSlot().reset(); }

std::string RunInfo::GetSummaryText() {
  const std::string received = services_->Label("SDKM181");
  const std::string failed = services_->Label("SDKM182");
  summary_text_ = received + ":" + std::to_string(services_->RequestCount()) + kCr + failed + ":" +
                  std::to_string(services_->FailedRequestCount()) + "\n\r";
  return summary_text_;
}

std::string RunInfo::GetSessionText(QVSdkMain* session) {
  // The cast picks the other overload; a bare nullptr would fit both pointer types and not
  // compile.
  if (session == nullptr) return GetSessionText(static_cast<const SessionFigures*>(nullptr));
  const QVSdkMainFigures figures(*session);
  return GetSessionText(&figures);
}

std::string RunInfo::GetSessionText(const SessionFigures* session) {
  const std::string requests = services_->Label("SDKM183");
  const std::string failures = services_->Label("SDKM184");
  const std::string volume = services_->Label("SDKM185");
  const std::string function = services_->Label("SDKM190");
  const std::string queued = services_->Label("SDKM186");
  const std::string waiting = services_->Label("SDKM189");
  if (session == nullptr) return session_text_;

  // Function and queue length are read once, so the name and code printed below belong together
  // and the printed count agrees with the decision to list the queue.
  const std::string funnam = session->CurrentFunction();
  const int32_t queue_count = session->QueueCount();
  std::string text = kDashLine;
  text += requests + ":" + std::to_string(session->RequestCount()) + kCr;
  text += failures + ":" + std::to_string(session->FailureCount()) + kCr;
  text += volume + ":" + KilobyteText(session->RequestBytes()) + " KB" + kCr;
  text += session->StatusText() + kCr;
  text += function + ":" + services_->FunctionDisplayName(funnam) + " " + funnam + kCr;
  text += queued + ":" + std::to_string(queue_count) + kCr;
  if (queue_count >= 1) {
    text += kDashLine;
    text += waiting + kCr;
    // One time serves the whole list: with now at 130, requests submitted at 100 and 125 show 30
    // and 5 seconds.
    const int64_t now = services_->Now();
    int number = 1;
    // The snapshot is taken after the count, so it can hold more or fewer entries than the number
    // printed above; the numbering follows the snapshot.
    for (const QueuedRequestInfo& item : session->QueueSnapshot()) {
      text += std::to_string(number++) + " " + services_->FunctionDisplayName(item.function) + " " +
              services_->InCurrentCharset(item.function) + ":" +
              std::to_string(now - item.submit_time) + kCr;
    }
  }
  session_text_ = text;
  return session_text_;
}
