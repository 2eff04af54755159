// A business manager built only into the test variant of libQVSDK.so: it serves "QvTestEcho" by
// answering the request's QVTESTX.VALUE as QVTESTZ.ECHO. Registered when the library is loaded.
#include <memory>

#include "sdk/dispatch/business_registry.h"

namespace {

class EchoBusiness : public BaseBusiness {
 public:
  QVString FunctionList() const override { return "QvTestEcho"; }
  int Execute(const QVString&, const QVIniPlus& request, QVIniPlus& response,
              QVString&) override {
    response.PutField("QVTESTZ", "ECHO", request.GetField("QVTESTX", "VALUE", 0), 0);
    return 0;
  }
};

struct Registration {
  Registration() {
    try {
      RegisterBusiness(std::make_unique<EchoBusiness>());
    } catch (...) {
    }
  }
};

const Registration g_registration;

}  // namespace
