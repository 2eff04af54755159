// What the request processor needs of the rest of the manager, each behind a narrow interface so
// that the processor is tested alone and the program wires in the real parts:
//   UserSessions      the map of logged-in users and the submission to a user's session thread;
//   ConversionPlugin  the conversion plug-in's two calls, held in a ConversionPluginSlot while
//                     one is loaded.
#pragma once

#include <memory>
#include <mutex>

#include "framework/types/qv_property.h"
#include "framework/types/qv_string.h"

namespace manager {

// What a session call fills besides its result code.
struct SessionAnswer {
  QVString reply;  // the response packet when the result is 0
  QVString error;  // the error text otherwise
  int waitSeconds = 0;
  int waitMilliseconds = 0;
  QVProperty user;  // the session's login properties (USRNBR, CORNBR ...)
  // The reply reads as a packet whose RETCOD is not 0: the bank refused the request.
  bool refused = false;
};

class UserSessions {
 public:
  virtual ~UserSessions() = default;
  // Finds the session of loginName (as given: trimmed, case unchanged) and submits the request to
  // its thread, blocking until that thread has answered: true with *result and *answer filled.
  // False when no session of that name is logged in. Called on any service thread.
  virtual bool SubmitRequest(const QVString& loginName, const QVString& request,
                             const QVString& functionName, int* result, SessionAnswer* answer) = 0;
};

class ConversionPlugin {
 public:
  virtual ~ConversionPlugin() = default;
  // The request in the manager's form, and a context text kept for RespondConversion. Raises
  // TException with the plug-in binding's text on failure.
  virtual QVString RequestConversion(const QVString& request, QVString& context) = 0;
  // The response in the client's form; raises TException on failure.
  virtual QVString RespondConversion(const QVString& response, const QVString& context) = 0;
};

// The loaded plug-in, if any. A request takes the plug-in once and keeps it alive for its whole
// way, so that unloading it meanwhile cannot pull it away. Thread-safe.
class ConversionPluginSlot {
 public:
  void Set(std::shared_ptr<ConversionPlugin> plugin) {
    std::lock_guard<std::mutex> guard(mutex_);
    plugin_ = std::move(plugin);
  }
  std::shared_ptr<ConversionPlugin> Get() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return plugin_;
  }

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<ConversionPlugin> plugin_;
};

}  // namespace manager
