// The request processor's view of the logged-in users: the map of sessions and the submission
// to a user's session thread. The session found is held until its request is answered, so a
// log-out meanwhile cannot free it under the request.
#pragma once

#include "manager/core/processing/request_routes.h"

class QVSdkMainMap;

class SessionMapUsers final : public manager::UserSessions {
 public:
  explicit SessionMapUsers(QVSdkMainMap& map) : map_(map) {}
  bool SubmitRequest(const QVString& login_name, const QVString& request,
                     const QVString& function_name, int* result,
                     manager::SessionAnswer* answer) override;

 private:
  QVSdkMainMap& map_;
};
