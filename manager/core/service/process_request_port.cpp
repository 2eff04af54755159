/*
 * Carries the manager port's calls over to the request processor, the options, the logs and the
 * QVSDK exports. Requests go to whatever processor is set at that moment; while none is set they
 * are answered with an error packet, and their receive and send log entries are dropped. The
 * client-address check works from two options that connecting threads share under a lock and that
 * are read again once they have aged. Each session binding holds its own QVSDK object and hands
 * back an export's result together with its message text.
 */
#include "manager/core/service/process_request_port.h"

#include "manager/core/binding/qv_sdk.h"
#include "manager/core/logs/manager_logs.h"
#include "manager/core/options/manager_options.h"
#include "manager/core/options/message_text.h"
#include "manager/core/processing/client_address_check.h"
#include "manager/core/processing/manager_global_var.h"
#include "manager/core/processing/process_request.h"

namespace {

// How long the client-address check's options, as read, place the clients that connect.
constexpr std::chrono::milliseconds kCheckOptionsAge{1000};

// Calls an export with a fresh 256-byte message buffer and hands back the buffer's text.
template <typename Export, typename... Args>
int32_t WithMessage(std::string& message, Export entry, Args... args) {
  // Zeroed, so that an export that writes nothing leaves an empty message; the buffer is passed
  // last, after the export's own arguments.
  char buffer[QVSDK_MESSAGE_SIZE] = {};
  const int32_t result = entry(args..., buffer);
  message = buffer;
  return result;
}

// A session's binding over the manager's QVSDK binding.
class QVSdkSessionBinding final : public SdkBinding {
 public:
  explicit QVSdkSessionBinding(const std::string& app_name) : sdk_(app_name) {}

  int32_t Login(const std::string& parameters, int32_t length, std::string& message) override {
    return WithMessage(message, sdk_.Login, parameters.c_str(), length);
  }
  int32_t Logout(std::string& message) override { return WithMessage(message, sdk_.Logout); }
  int32_t SetAlive(std::string& message) override { return WithMessage(message, sdk_.SetAlive); }
  int32_t SetConfig(int32_t type, std::string& message) override {
    return WithMessage(message, sdk_.SetConfig, type);
  }
  int32_t GetSysInfo(const std::string& parameters, char** text, int32_t* length,
                     std::string& message) override {
    // The pointer and length that the export sets go to the caller as they are: nothing is copied
    // or freed here.
    return WithMessage(message, sdk_.GetSysInfo, parameters.c_str(), text, length);
  }
  int32_t FreeBuffer(char* text, std::string& message) override {
    return WithMessage(message, sdk_.FreeBuffer, text);
  }
  int32_t XmlComm(const std::string& request, char** reply, int32_t* length,
                  std::string& message) override {
    return WithMessage(message, sdk_.XmlComm, request.c_str(), reply, length);
  }
  std::string TraceLog() override {
    char trace[QVSDK_TRACE_SIZE] = {};
    sdk_.TraceLog(trace);
    return trace;
  }

 private:
  manager::QVSdk sdk_;
};

}  // namespace

std::string ProcessRequestPort::HandleRequest(const std::string& request,
                                              const std::string& client) {
  // Loaded once, so that the null test and the call use the same pointer even when SetProcessor
  // changes it in between.
  manager::ProcessRequest* processor = processor_.load();
  if (processor == nullptr) {
    return BuildErrorPacket({}, -1, MessageWithCode("SDKM235"), 0);
  }
  return processor->HandleRequest(request, client, true);
}

void ProcessRequestPort::LogReceive(const RequestValues& values, const std::string& request,
                                    const std::string& client) {
  if (manager::ProcessRequest* processor = processor_.load()) {
    processor->LogReceive(values.receiveTime, request, client);
  }
}

std::string ProcessRequestPort::Process(const std::string& request, const std::string& client,
                                        RequestValues& values) {
  manager::ProcessRequest* processor = processor_.load();
  if (processor == nullptr) {
    return BuildErrorPacket({}, -1, MessageWithCode("SDKM235"), 0);
  }
  return processor->Process(request, client, false, values);
}

void ProcessRequestPort::LogSend(const RequestValues& values, const std::string& request,
                                 const std::string& sent, const std::string& client) {
  if (manager::ProcessRequest* processor = processor_.load()) {
    processor->LogSend(values, request, sent, client);
  }
}

bool ProcessRequestPort::ClientAllowed(const std::string& client) {
  std::string check;
  std::string list;
  {
    // Held across the read too, so that connections arriving together once the options have aged
    // wait for one read instead of each making their own.
    std::lock_guard<std::mutex> guard(check_lock_);
    const auto now = std::chrono::steady_clock::now();
    // Options read at 0 ms still serve a connection at 999 ms and are read again for one at 1000
    // ms. The flag forces the first read, since the initial time point does not tell whether
    // anything was read.
    if (!check_known_ || now - check_read_ >= kCheckOptionsAge) {
      const std::vector<QVString> options =
          manager::GetOptions({manager::kOptIPAddressCheck, manager::kOptIPCheckList});
      check_ = options[0];
      check_list_ = options[1];
      check_read_ = now;
      check_known_ = true;
    }
    // Copied out so that the address test runs after the lock is released.
    check = check_;
    list = check_list_;
  }
  return manager::ClientAddressAllowed(check, list, client);
}

std::string ProcessRequestPort::BuildErrorPacket(const QVProperty& info, int32_t code,
                                                 const std::string& text, int32_t encoding) {
  // A static call, so packets can be built with no processor set, as HandleRequest and Process
  // need.
  return manager::ProcessRequest::BuildResponsePacket(info, code, text, encoding);
}

std::string ProcessRequestPort::GetOption(const std::string& name, const std::string& default_value,
                                          bool store_default) {
  // The manager's function takes the store flag before the default, the reverse of this method's
  // order.
  return manager::GetOption(name, store_default, default_value);
}

void ProcessRequestPort::WriteSysLog(const std::string& text, int32_t level) {
  manager::WriteSysLog(text, level);
}

void ProcessRequestPort::WriteTraceLog(const std::string& text, int32_t level) {
  manager::WriteTraceLog(text, level);
}

void ProcessRequestPort::AddSysLog(const std::string& text, int32_t level) {
  manager::WriteSysLog(text, level);
}

int32_t ProcessRequestPort::ReloginIntervalMs() {
  // Without system parameters the interval is 5 seconds; with them, Load runs on every call before
  // the interval is read.
  if (globals_ == nullptr) {
    return 5000;
  }
  globals_->Load();
  return globals_->ReloginInterval();
}

std::unique_ptr<SdkBinding> ProcessRequestPort::CreateSdkBinding(const std::string& app_name) {
  return std::make_unique<QVSdkSessionBinding>(app_name);
}
