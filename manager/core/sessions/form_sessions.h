// FormSessions: what the manager's own forms ask of a logged-in bank user's session: a request in
// the user's name (SendSessionRequest, which waits in the user's queue behind the ERP system's
// requests), and the user's authorised business modes (SYS:USER:VPAUTY of the session thread's
// store container). MapFormSessions serves both from the main form's map of sessions.
//
// ScopedStoreAttachment lends the calling thread a session thread's store container for one
// scope and gives the thread its own back when the scope ends, whatever happens inside: the forms
// read the user's values through it and never stay attached.
//
// Threads: the main thread; the request waits for the session thread through the RequestWait
// given (request_wait.h: the window serves its events and gives up after a bound), or without a
// limit when none is given.
#pragma once

#include <cstdint>

#include "framework/config/qv_ini_plus.h"
#include "framework/types/qv_string.h"

class QVSdkMainMap;
class RequestWait;

class FormSessions {
 public:
  virtual ~FormSessions() = default;
  // 1 when the bank answered RETCOD "0", else 0 with the error text (SDKM013's for no session).
  virtual int Send(const QVString& login_name, const QVString& function_name, QVIniPlus& request,
                   QVIniPlus& reply, QVString& error) = 0;
  // The user's authorised modes in stored order; false (and none) when the user has no session.
  virtual bool AuthorisedModes(const QVString& login_name, QVPropertyVector& modes) = 0;
};

class MapFormSessions final : public FormSessions {
 public:
  // wait: not owned, outlives this object; null blocks until the answer.
  explicit MapFormSessions(QVSdkMainMap& sessions, RequestWait* wait = nullptr)
      : sessions_(sessions), wait_(wait) {}
  int Send(const QVString& login_name, const QVString& function_name, QVIniPlus& request,
           QVIniPlus& reply, QVString& error) override;
  bool AuthorisedModes(const QVString& login_name, QVPropertyVector& modes) override;

 private:
  QVSdkMainMap& sessions_;
  RequestWait* wait_;
};

class ScopedStoreAttachment {
 public:
  explicit ScopedStoreAttachment(uint32_t thread_id);
  ~ScopedStoreAttachment();
  ScopedStoreAttachment(const ScopedStoreAttachment&) = delete;
  ScopedStoreAttachment& operator=(const ScopedStoreAttachment&) = delete;

 private:
  uint32_t own_;
};
