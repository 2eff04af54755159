// The managers' tests: the dispatch fixture (QVCom double, user ALICE) with one manager of the
// tested class, a call that runs one function on a fresh response, and a one-record request.
#pragma once

#include "dispatch/dispatch_fixture.h"

namespace managers_test {

template <typename Manager>
class ManagerFixture : public dispatch_test::DispatchFixture {
 protected:
  int Run(const QVString& name, const QVIniPlus& request) {
    response_ = QVIniPlus();
    error_.clear();
    return manager_.Execute(name, request, response_, error_);
  }

  static QVIniPlus Request(const QVString& section, const QVProperty& record) {
    QVIniPlus request;
    request.PutProperty(section, record, 0);
    return request;
  }

  Manager manager_;
  QVIniPlus response_;
  QVString error_;
};

}  // namespace managers_test
