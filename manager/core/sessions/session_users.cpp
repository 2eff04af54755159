/*
 * Looks a user's session up by login name and passes the request to it, blocking the calling
 * thread until the request is answered.
 */
#include "manager/core/sessions/session_users.h"

#include "manager/core/sessions/qvsdk_main.h"
#include "manager/core/sessions/qvsdk_main_map.h"

bool SessionMapUsers::SubmitRequest(const QVString& login_name, const QVString& request,
                                    const QVString& function_name, int* result,
                                    manager::SessionAnswer* answer) {
  const std::shared_ptr<QVSdkMain> session = map_.Find(login_name);
  if (session == nullptr) {
    // With no session for the name, *result and *answer stay as the caller left them.
    return false;
  }
  int32_t waited_seconds = 0;
  // Starts at 0 because a submission that the queue turns away sets only the seconds.
  int32_t waited_milliseconds = 0;
  *result = QVSdkMain::SubmitRequest(session.get(), request, function_name, answer->reply,
                                     answer->error, waited_seconds, answer->user,
                                     waited_milliseconds, nullptr, &answer->refused);
  answer->waitSeconds = waited_seconds;
  answer->waitMilliseconds = waited_milliseconds;
  // True means only that a session was found; a request that failed still returns true and shows
  // its outcome in *result and in the answer.
  return true;
}
