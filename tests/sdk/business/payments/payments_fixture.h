// The fixture of the payments managers' tests: the legacy bodies' fixture (the QVCom double as
// g_QVCom, system parameter tables, an authorised user, message texts naming their id) with
// helpers that run one manager call on a request written as packet text and read back what the
// double received.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "framework/config/qv_ini_plus.h"
#include "legacy_fixture.h"
#include "sdk/dispatch/base_business.h"

namespace payments_test {

using legacy_test::kComm;

// One manager call: its result, error text, reply and the request packet it was given.
struct Call {
  int result = 0;
  QVString error;
  QVIniPlus reply;
};

class PaymentsFixture : public legacy_test::LegacyFixture {
 protected:
  // Runs Execute with a request read from packet text ("[SECTION]\r\nA=1 ;B=2\r\n...").
  // (The text form trims values: a test of blank values builds its packet and uses the other form.)
  static Call Run(BaseBusiness& manager, const std::string& name, const std::string& request) {
    QVIniPlus packet;
    packet.Parse(request);
    return Run(manager, name, packet);
  }
  static Call Run(BaseBusiness& manager, const std::string& name, const QVIniPlus& packet) {
    Call call;
    call.result = manager.Execute(name, packet, call.reply, call.error);
    return call;
  }

  size_t SentCount() const { return com_.Requests(kComm).size(); }
  std::string SentCode(size_t i) const { return com_.Requests(kComm).at(i).key; }
  // Field of record of a section of the i-th request sent.
  QVString SentField(size_t i, const std::string& section, const std::string& field,
                     int record = 0) const {
    return Sent(i).GetField(section, field, record);
  }
};

// The names of a packet's sections joined by ",".
inline std::string SectionNames(const QVIniPlus& packet) {
  std::string names;
  for (const auto& [name, records] : packet) names += (names.empty() ? "" : ",") + name;
  return names;
}

}  // namespace payments_test
