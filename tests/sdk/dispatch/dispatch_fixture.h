// The fixture of the dispatch tests: the host-call fixture (QVCom double, table-backed
// definitions and language layer, user ALICE logged in) with an empty business registry built,
// the messages the dispatch reports, and a helper that runs one XmlComm call and frees its
// response. DispatchFixtureOn<Base> builds it on another base, as HostCallFixtureOn does.
#pragma once

#include <string>

#include "framework/types/qv_string.h"
#include "hostcall/host_call_fixture.h"
#include "sdk/dispatch/business_registry.h"
#include "sdk/dispatch/xml_comm.h"

namespace dispatch_test {

// What one XmlComm call gave.
struct XmlCommOutcome {
  int result = 0;
  std::string response;  // empty when none came back
  bool responseReturned = false;
  std::string message;
};

inline XmlCommOutcome RunXmlComm(const std::string& request) {
  XmlCommOutcome outcome;
  char* result = nullptr;
  int length = -1;
  char message[256] = {};
  outcome.result = XmlCommImpl(request.c_str(), &result, &length, message);
  outcome.message = message;
  if (result != nullptr) {
    outcome.responseReturned = true;
    outcome.response.assign(result, static_cast<size_t>(length));
    delete[] result;  // as the module's FreeBuffer releases it
  }
  return outcome;
}

// A request packet in GBK with the INFO fields and the given sections' XML.
inline std::string Packet(const std::string& function, const std::string& dataType,
                          const std::string& sections = "", const std::string& encoding = "GBK") {
  return "<?xml version=\"1.0\" encoding=\"" + encoding + "\"?><ZRTSDKPGK><INFO><FUNNAM>" +
         function + "</FUNNAM><DATTYP>" + dataType + "</DATTYP><LGNNAM>ALICE</LGNNAM></INFO>" +
         sections + "</ZRTSDKPGK>";
}

template <typename Base>
class DispatchFixtureOn : public hostcall_test::HostCallFixtureOn<Base> {
 protected:
  DispatchFixtureOn() {
    DestroyBusinessRegistry();
    CreateBusinessRegistry();
    this->layer_->AddMessage("QVCN040", "The request definition cannot be read");
    this->layer_->AddMessage("QVCN041", "The request is not defined");
    this->layer_->AddMessage("SDK0039", "Unknown function");
  }
  ~DispatchFixtureOn() override { DestroyBusinessRegistry(); }

  // A host transaction with a definition row whose ndcert is the given value.
  void DefineWithCertificate(const QVString& code, const QVString& ndcert) {
    this->Define(code);
    this->definitions_.requests[code][0]["ndcert"] = ndcert;
  }
};

using DispatchFixture = DispatchFixtureOn<qvtest::QvComFixture>;

}  // namespace dispatch_test
