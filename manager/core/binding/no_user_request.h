// Requests that need no logged-in user (VerifySignature) are served at once on the service
// thread that received them: HandleNoUserRequest hands the request text to QVSDK's XmlComm
// through a QVSdk binding of its own, made on the first request (and tried again on the next one
// when making it failed), outside the session threads and their queues.
//
// Request's result:
//   0    XmlComm returned 0 with a reply: reply = QVSDK's response packet, error = its message;
//   r    XmlComm returned r (not 0): reply untouched, error = QVSDK's message;
//   -9   XmlComm returned 0 without a reply text (error = the SDKM242 text), or the binding could
//        not be made (error = its SDKM000 or SDKM001 text) or the call raised.
// The reply buffer always goes back through QVSDK's FreeBuffer.
//
// Threads: Request runs on any service thread, several at once; the binding is made once under a
// lock and then used without one. The program makes the handler before its services start and
// deletes it after they have stopped.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "framework/types/qv_string.h"
#include "manager/core/binding/qv_sdk.h"

namespace manager {

// What the request processor calls for a request without a user.
class NoUserRequestHandler {
 public:
  virtual ~NoUserRequestHandler() = default;
  virtual int Request(const QVString& request, QVString& reply, QVString& error) = 0;
};

class HandleNoUserRequest final : public NoUserRequestHandler {
 public:
  explicit HandleNoUserRequest(const QVString& appName) : appName_(appName) {}
  ~HandleNoUserRequest() override;
  HandleNoUserRequest(const HandleNoUserRequest&) = delete;
  HandleNoUserRequest& operator=(const HandleNoUserRequest&) = delete;

  int Request(const QVString& request, QVString& reply, QVString& error) override;

 private:
  // The binding, made on first use; raises the binding's TException when it cannot be made.
  QVSdk& Binding();

  QVString appName_;
  std::mutex creation_;
  std::atomic<QVSdk*> binding_{nullptr};
};

}  // namespace manager
