/*
 * Connects the SDK interface to a script that the tests set up. A binding holds only its login
 * state and forwards the rest to the shared FakeSdk, where calls are recorded and answers chosen.
 * Hooks and handlers are copied under the lock and run after it is released, so one may block
 * while other sessions continue or the test reads the records. Reply texts leave as heap buffers
 * that the caller returns through FreeBuffer.
 */
#include "support/fake_sdk.h"

#include <cstring>
#include <utility>

namespace {

// Allocates with new[] to match the delete[] in FreeBuffer. The terminator is copied but not
// counted in the reported length: "abc" takes 4 bytes and has length 3.
char* CopyOut(const std::string& text) {
  char* out = new char[text.size() + 1];
  std::memcpy(out, text.c_str(), text.size() + 1);
  return out;
}

// Keeps a reference to the FakeSdk, which must therefore outlive the binding. The constructor and
// destructor keep the count of living bindings, so it is back at 0 once all are freed.
class FakeBinding final : public SdkBinding {
 public:
  explicit FakeBinding(FakeSdk& sdk) : sdk_(sdk) { sdk_.bindings.fetch_add(1); }
  ~FakeBinding() override { sdk_.bindings.fetch_sub(1); }
  int32_t Login(const std::string& parameters, int32_t, std::string& message) override {
    const int32_t result = sdk_.Login(parameters, message);
    // A later failed login on the same binding takes the logged-in state away again.
    logged_in_ = result == 0;
    return result;
  }
  int32_t Logout(std::string& message) override {
    message.clear();
    sdk_.logouts.fetch_add(1);
    return 0;
  }
  int32_t SetAlive(std::string& message) override {
    sdk_.set_alives.fetch_add(1);
    // The login state matters only while alive_after_login is set. By default the answer is 1 with
    // "not alive", even after a successful login.
    const int32_t result =
        logged_in_ && sdk_.alive_after_login.load() ? 0 : sdk_.set_alive_result.load();
    message = result == 0 ? "" : "not alive";
    return result;
  }
  int32_t GetSysInfo(const std::string&, char** text, int32_t* length,
                     std::string& message) override {
    return sdk_.GetSysInfo(text, length, message);
  }
  // A null buffer is accepted, and it is counted like any other.
  int32_t FreeBuffer(char* text, std::string& message) override {
    message.clear();
    sdk_.frees.fetch_add(1);
    delete[] text;
    return 0;
  }
  int32_t XmlComm(const std::string& request, char** reply, int32_t* length,
                  std::string& message) override {
    return sdk_.XmlComm(request, reply, length, message);
  }
  int32_t SetConfig(int32_t type, std::string& message) override {
    return sdk_.SetConfig(type, message);
  }
  std::string TraceLog() override { return "trace"; }

 private:
  FakeSdk& sdk_;
  bool logged_in_ = false;
};

}  // namespace

void FakeSdk::SetConfigHandler(std::function<int32_t(int32_t, std::string&)> handler) {
  std::lock_guard<std::mutex> guard(lock_);
  config_ = std::move(handler);
}

std::vector<int32_t> FakeSdk::ConfigTypes() const {
  std::lock_guard<std::mutex> guard(lock_);
  return config_types_;
}

int32_t FakeSdk::SetConfig(int32_t type, std::string& message) {
  std::function<int32_t(int32_t, std::string&)> handler;
  {
    std::lock_guard<std::mutex> guard(lock_);
    // The type is recorded before the handler runs, so a test can see the call while the handler
    // is still blocking.
    config_types_.push_back(type);
    handler = config_;
  }
  message.clear();
  return handler ? handler(type, message) : 0;
}

void FakeSdk::SetLoginMessage(const std::string& message) {
  std::lock_guard<std::mutex> guard(lock_);
  login_message_ = message;
}

void FakeSdk::SetUserInfo(const std::string& text) {
  std::lock_guard<std::mutex> guard(lock_);
  user_info_ = text;
}

void FakeSdk::SetXmlComm(XmlCommHandler handler) {
  std::lock_guard<std::mutex> guard(lock_);
  xml_comm_ = std::move(handler);
}

void FakeSdk::SetLoginHook(std::function<void()> hook) {
  std::lock_guard<std::mutex> guard(lock_);
  login_hook_ = std::move(hook);
}

std::vector<std::string> FakeSdk::LoginParameters() const {
  std::lock_guard<std::mutex> guard(lock_);
  return login_parameters_;
}

std::vector<std::string> FakeSdk::Requests() const {
  std::lock_guard<std::mutex> guard(lock_);
  return requests_;
}

std::unique_ptr<SdkBinding> FakeSdk::MakeBinding() { return std::make_unique<FakeBinding>(*this); }

// The parameters and the counter are updated before the hook, so a test can see a login that the
// hook is holding. The result is read after it, so the hook can still change login_result for this
// login, whereas the message was already taken.
int32_t FakeSdk::Login(const std::string& parameters, std::string& message) {
  std::function<void()> hook;
  {
    std::lock_guard<std::mutex> guard(lock_);
    login_parameters_.push_back(parameters);
    message = login_message_;
    hook = login_hook_;
  }
  logins.fetch_add(1);
  if (hook) {
    hook();
  }
  return login_result.load();
}

// The out parameters are written only when the result is 0 and there is text. In other cases they
// keep the caller's values, so the caller must set them beforehand.
int32_t FakeSdk::GetSysInfo(char** text, int32_t* length, std::string& message) {
  std::string info;
  {
    std::lock_guard<std::mutex> guard(lock_);
    info = user_info_;
  }
  const int32_t result = sys_info_result.load();
  message = result == 0 ? "" : "no info";
  if (result == 0 && !info.empty()) {
    *text = CopyOut(info);
    *length = static_cast<int32_t>(info.size());
  }
  return result;
}

int32_t FakeSdk::XmlComm(const std::string& request, char** reply, int32_t* length,
                         std::string& message) {
  XmlCommHandler handler;
  {
    std::lock_guard<std::mutex> guard(lock_);
    requests_.push_back(request);
    handler = xml_comm_;
  }
  // Counted before the handler runs, so the number includes requests that are still blocked inside
  // it.
  xml_comms.fetch_add(1);
  // Cleared before the handler and not after it, so that a message from the handler survives.
  message.clear();
  std::string text;
  // With no handler the answer is 0 without a reply. When a handler returns another result, its
  // reply text is dropped and only its message reaches the caller.
  const int32_t result = handler ? handler(request, text, message) : 0;
  if (result == 0 && !text.empty()) {
    *reply = CopyOut(text);
    *length = static_cast<int32_t>(text.size());
  }
  return result;
}
