/*
 * Implements the fake port around one mutex that guards the options, the processor, the allowed
 * client and the recorded texts. A request passes through LogReceive, Process and LogSend, and the
 * tests read the result back as copies. The mutex is not recursive, so it is held just long enough
 * to copy or append, and methods that call other locking methods do not hold it themselves. The
 * counters and switches are atomics and need no lock.
 */
#include "support/fake_manager_port.h"

#include <chrono>
#include <thread>

#include "framework/types/t_exception.h"

void FakeManagerPort::SetOption(const std::string& name, const std::string& value) {
  std::lock_guard<std::mutex> guard(lock_);
  options_[name] = value;
}

void FakeManagerPort::SetProcessor(Processor processor) {
  std::lock_guard<std::mutex> guard(lock_);
  processor_ = std::move(processor);
}

void FakeManagerPort::SetAllowedClient(const std::string& address) {
  std::lock_guard<std::mutex> guard(lock_);
  allowed_client_ = address;
}

// The pause comes before the lock, so a slow address check delays its own thread but not others
// that log or read options. Zero or a negative value means no pause.
bool FakeManagerPort::ClientAllowed(const std::string& client) {
  if (const int32_t pause = address_check_us.load(); pause > 0) {
    std::this_thread::sleep_for(std::chrono::microseconds(pause));
  }
  std::lock_guard<std::mutex> guard(lock_);
  return allowed_client_.empty() || client == allowed_client_;
}

std::vector<std::string> FakeManagerPort::SysLog() const {
  std::lock_guard<std::mutex> guard(lock_);
  return sys_log_;
}

std::vector<std::string> FakeManagerPort::TraceLog() const {
  std::lock_guard<std::mutex> guard(lock_);
  return trace_log_;
}

std::vector<std::string> FakeManagerPort::Sent() const {
  std::lock_guard<std::mutex> guard(lock_);
  return sent_;
}

std::vector<std::string> FakeManagerPort::Received() const {
  std::lock_guard<std::mutex> guard(lock_);
  return received_;
}

// Searches a copy taken by SysLog, which does the locking. The level is part of the line, so "1
// lost" can be searched for as well.
bool FakeManagerPort::SysLogContains(const std::string& part) const {
  for (const auto& line : SysLog()) {
    if (line.find(part) != std::string::npos) return true;
  }
  return false;
}

// A refused client's request and its error packet are both recorded, because the refusal happens
// inside Process. If the processor throws, the request has been recorded but no sent text follows,
// and the exception reaches the caller.
std::string FakeManagerPort::HandleRequest(const std::string& request, const std::string& client) {
  RequestValues values;
  LogReceive(values, request, client);
  std::string answer = Process(request, client, values);
  LogSend(values, request, answer, client);
  return answer;
}

void FakeManagerPort::LogReceive(const RequestValues&, const std::string& request,
                                 const std::string&) {
  if (!record_texts.load()) return;
  std::lock_guard<std::mutex> guard(lock_);
  received_.push_back(request);
}

std::string FakeManagerPort::Process(const std::string& request, const std::string& client,
                                     RequestValues& values) {
  // The processor is copied and then run without the lock: it may block or write to this port's
  // logs, which would deadlock otherwise. A processor set meanwhile applies from the next request.
  Processor processor;
  std::string allowed;
  {
    std::lock_guard<std::mutex> guard(lock_);
    processor = processor_;
    allowed = allowed_client_;
  }
  // The processor is not run for a refused client; the answer is "ERR -1 SDKM035" and
  // failed_requests goes up by one.
  if (!allowed.empty() && client != allowed) return BuildErrorPacket({}, -1, "SDKM035", 0);
  return processor ? processor(request, values) : "<echo>" + request;
}

void FakeManagerPort::LogSend(const RequestValues&, const std::string&, const std::string& sent,
                              const std::string&) {
  if (!record_texts.load()) return;
  std::lock_guard<std::mutex> guard(lock_);
  sent_.push_back(sent);
}

// Counts every packet built, including those a caller asks for directly and not through Process.
std::string FakeManagerPort::BuildErrorPacket(const QVProperty&, int32_t code,
                                              const std::string& text, int32_t) {
  failed_requests.fetch_add(1);
  return "ERR " + std::to_string(code) + " " + text;
}

std::string FakeManagerPort::GetOption(const std::string& name, const std::string& default_value,
                                       bool store_default) {
  std::lock_guard<std::mutex> guard(lock_);
  auto it = options_.find(name);
  // An empty stored value counts as absent. After SetOption("X", ""), GetOption("X", "5", true)
  // returns "5" and stores it; with false it returns "5" and leaves the empty value.
  if (it != options_.end() && !it->second.empty()) return it->second;
  if (store_default) options_[name] = default_value;
  return default_value;
}

void FakeManagerPort::WriteSysLog(const std::string& text, int32_t level) {
  std::lock_guard<std::mutex> guard(lock_);
  sys_log_.push_back(std::to_string(level) + " " + text);
}

void FakeManagerPort::WriteTraceLog(const std::string& text, int32_t level) {
  std::lock_guard<std::mutex> guard(lock_);
  trace_log_.push_back(std::to_string(level) + " " + text);
}

// Goes to the same list as WriteSysLog, which takes the lock; locking here too would deadlock.
void FakeManagerPort::AddSysLog(const std::string& text, int32_t level) {
  WriteSysLog(text, level);
}

// The switch is read on each call, so a test can make creation fail and later succeed. The port
// does not own the FakeSdk, which must outlive the port's use of it and the bindings made from it.
std::unique_ptr<SdkBinding> FakeManagerPort::CreateSdkBinding(const std::string&) {
  if (sdk_ == nullptr || sdk_->binding_fails.load()) {
    throw TException("SDKM000 QVSDK cannot be loaded");
  }
  return sdk_->MakeBinding();
}
