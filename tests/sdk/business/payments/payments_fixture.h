// The fixture of the payments managers' tests: the legacy bodies' fixture (the QVCom double as
// g_QVCom, system parameter tables, an authorised user, message texts naming their id) with
// helpers that run one manager call on a request written as packet text and read back what the
// double received.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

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

// A list query's filter: the period from begin to end in the given section.
inline QVIniPlus PeriodFilter(const char* section, const std::string& begin = "20240101",
                              const std::string& end = "20240409") {
  QVIniPlus request;
  request.PutField(section, "BGNDAT", begin, 0);
  request.PutField(section, "ENDDAT", end, 0);
  return request;
}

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

  // The code's output interfaces: the reply keeps exactly these sections.
  void DefineOutputs(const QVString& code, std::initializer_list<const char*> sections) {
    Define(code);
    QVPropertyVector& rows = definitions_.interfaces[code + "/O"];
    for (const char* section : sections) {
      QVProperty row;
      row["itfcid"] = section;
      rows.push_back(row);
    }
  }

  // Authorises the user for one more business mode (operation step "BUSOPR").
  static void AuthoriseMode(const QVString& business, const QVString& mode, const QVString& alias) {
    std::vector<std::map<std::string, std::string>> modes{
        {{"BUSCOD", business}, {"BUSMOD", mode}, {"MODALS", alias}, {"OPRSTP", "BUSOPR"}},
        {{"BUSCOD", business}, {"BUSMOD", "99999"}, {"MODALS", alias}, {"OPRSTP", "BUSAUT"}}};
    TUserInfo().SetVpAuty(modes);
  }

  // Each request is refused with -3 naming its missing section; the reply untouched, nothing sent.
  struct MissingSection {
    std::string name, request, missing;
  };
  void ExpectMissingSections(BaseBusiness& manager, std::initializer_list<MissingSection> cases) {
    for (const MissingSection& c : cases) {
      Call call = Run(manager, c.name, c.request);
      EXPECT_EQ(call.result, -3) << c.name << " " << c.request;
      EXPECT_EQ(call.error, "there is a lack of interface " + c.missing + "!") << c.name;
      EXPECT_TRUE(call.reply.empty()) << c.name;
    }
    EXPECT_EQ(SentCount(), 0u);
  }

  // A request made of a base packet with some fields of record 0 of a section changed, refused
  // with -3 and its error text; nothing is sent.
  struct FieldRefusal {
    std::string label;
    std::vector<std::pair<std::string, std::string>> fields;
    std::string error;
  };
  void ExpectFieldRefusals(BaseBusiness& manager, const std::string& name, const QVIniPlus& base,
                           const std::string& section, std::initializer_list<FieldRefusal> cases) {
    const size_t sentBefore = SentCount();
    for (const FieldRefusal& c : cases) {
      QVIniPlus request = base;
      for (const auto& [field, value] : c.fields) request.PutField(section, field, value, 0);
      Call call = Run(manager, name, request);
      EXPECT_EQ(call.result, -3) << c.label;
      EXPECT_EQ(call.error, c.error) << c.label;
    }
    EXPECT_EQ(SentCount(), sentBefore);
  }

  // The value of the first field of that name in the raw text of the i-th request sent, blanks
  // kept (the packet reader trims them); "<absent>" when the text has none.
  std::string SentRawValue(size_t i, const std::string& field) const {
    const std::string text = com_.Requests(kComm).at(i).text;
    size_t at = text.find(field + "=");
    while (at != std::string::npos && at > 0 && text[at - 1] != ';' && text[at - 1] != '\n') {
      at = text.find(field + "=", at + 1);
    }
    if (at == std::string::npos) return "<absent>";
    at += field.size() + 1;
    const size_t end = std::min(text.find(" ;", at), text.find("\r\n", at));
    return text.substr(at, end == std::string::npos ? std::string::npos : end - at);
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
