/*
 * Passes a request to QVSDK through one lazily made binding shared by the calling threads, and
 * turns its result, or an exception, into a code and an error text. No exception derived from the
 * caught types or any other leaves the try block.
 */
#include "manager/core/binding/no_user_request.h"

#include <cstdint>
#include <exception>

#include "framework/bindings/error_text_buffer.h"
#include "framework/types/t_exception.h"
#include "manager/core/options/manager_messages.h"

namespace manager {
namespace {

constexpr int kFailed = -9;

}  // namespace

HandleNoUserRequest::~HandleNoUserRequest() { delete binding_.load(); }

QVSdk& HandleNoUserRequest::Binding() {
  // The acquire load pairs with the release store below, so a thread that sees the pointer also
  // sees the finished object, without locking.
  if (QVSdk* made = binding_.load(std::memory_order_acquire)) return *made;
  std::lock_guard<std::mutex> guard(creation_);
  // Checked again under the lock, since another thread may have made the binding while this one
  // waited.
  QVSdk* made = binding_.load(std::memory_order_acquire);
  if (made == nullptr) {
    // If the constructor throws, binding_ stays null and the next request tries again.
    made = new QVSdk(appName_);
    binding_.store(made, std::memory_order_release);
  }
  return *made;
}

int HandleNoUserRequest::Request(const QVString& request, QVString& reply, QVString& error) {
  try {
    QVSdk& sdk = Binding();
    ErrorTextBuffer<QVSDK_MESSAGE_SIZE> message;
    char* answer = nullptr;
    int32_t length = 0;
    const int32_t result = sdk.XmlComm(request.c_str(), &answer, &length, message.text);
    error = message.Text();
    int code = result;
    if (result == 0 && answer != nullptr && length > 0) {
      reply.assign(answer, static_cast<size_t>(length));
    } else if (result == 0) {
      code = kFailed;
      error = MessageWithCode("SDKM242");
    }
    ErrorTextBuffer<QVSDK_MESSAGE_SIZE> freeMessage;
    sdk.FreeBuffer(answer, freeMessage.text);
    return code;
  } catch (const TException& e) {
    error = e.GetMessage();
  } catch (const std::exception& e) {
    error = e.what();
  } catch (...) {
    error = "QVSdkManager System Error:" + GetLastErrorText("HandleNoUserRequest::Request");
  }
  return kFailed;
}

}  // namespace manager
