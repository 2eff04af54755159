// The QVCom double as a back end of TQVCom's tests (qvcom_back_end.h): its entries scripted with
// record texts as the library writes them, its records read back as the host would read them.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "framework/config/qv_ini_plus.h"
#include "qvcom_back_end.h"
#include "qvplatform/literal_text.h"

namespace qvtest {

// Turns the calls of the shared tests into scripts for the double and turns the requests it has
// logged back into records or texts. Scripts are set for an entry and mostly a key, such as the
// interface name, and have to be in place before the call they answer. The log keeps growing over
// a test, so the methods that read it go through all requests made so far.
class DoubleBackEnd : public QvComBackEnd {
 public:
  // Host entries need a channel, as the library's do: InitCom or InitThreadGlobalData first.
  explicit DoubleBackEnd(QvComDefinitions definitions)
      : QvComBackEnd(QvComModule::kDouble), com_(env_.com()) {
    // Only the suite's definitions give the double field layouts; with other definitions no field
    // is defined here.
    if (definitions == QvComDefinitions::kSuite)
      for (const auto& [name, fields] : SuiteInterfaces()) com_.DefineFields(name, fields);
    com_.RequireChannel(true);
  }

  bool IsDouble() const override { return true; }
  void* module() const override { return env_.module(); }
  QvComDouble& com() { return com_; }

  // Opens the channel that host entries require. A failed assertion leaves only this method, so
  // connected_ then keeps its earlier value.
  void Connect(TQVCom& com) override {
    char error[kQvComErrorTextSize] = {};
    ASSERT_EQ(com.pInitCom(env_.crypt(), 0, "URL=double ;", error), 1) << error;
    // Marks the end of the requests made by connecting, so that ExchangesSinceConnect leaves them
    // out.
    connected_ = com_.Requests().size();
  }

  void AnswerRecordPages(const std::string& interfaceName,
                         const std::vector<RecordSections>& replies) override {
    // Both record entries get the same script, so it does not matter which one the call goes
    // through.
    for (const char* entry : {qvcom_entry::kComm, qvcom_entry::kCofaceCom}) {
      // Every page but the last is answered once, and the last one stands for all further calls:
      // with three replies, the third call and each later one get the third. The list must hold at
      // least one reply because back() needs one.
      for (size_t page = 0; page + 1 < replies.size(); ++page)
        com_.On(entry, interfaceName).Reply(RecordText(replies[page]));
      com_.On(entry, interfaceName).Always().Reply(RecordText(replies.back()));
    }
  }

  // All four entries fail with the same message, so the refusal holds for record calls and text
  // calls alike.
  void Refuse(const std::string& interfaceName, const std::string& message) override {
    for (const char* entry :
         {qvcom_entry::kComm, qvcom_entry::kCofaceCom, qvcom_entry::kCommString, qvcom_entry::kCom})
      com_.On(entry, interfaceName).Always().Fail(message);
  }

  std::vector<ReceivedRecords> ReceivedCalls(const std::string& interfaceName) override {
    std::vector<ReceivedRecords> calls;
    // Keeps the order of the calls and skips text calls, which ReceivedTexts returns.
    for (const QvComRequest& request : com_.Requests()) {
      if (request.key != interfaceName ||
          (request.entry != qvcom_entry::kComm && request.entry != qvcom_entry::kCofaceCom))
        continue;
      ReceivedRecords& call = calls.emplace_back();
      call.code = request.mode;
      call.prefix = request.data;
      QVIniPlus sent;
      sent.Parse(request.text);
      for (const QVString& section : sent.GetSectionNames())
        for (const QVProperty& record : sent.GetVecProperty(section)) {
          // The record is added before its fields are looked at, so one with nothing but blanks
          // still counts. Blank fields are left out and the others trimmed: a value "amy   " is
          // returned as "amy", and a field of spaces is absent.
          auto& fields = call.sections[section].emplace_back();
          for (const auto& [field, value] : record)
            if (!Trimmed(value).empty()) fields[field] = Trimmed(value);
        }
    }
    return calls;
  }

  void AnswerText(const std::string& interfaceName, const std::string& reply) override {
    for (const char* entry : {qvcom_entry::kCommString, qvcom_entry::kCom})
      com_.On(entry, interfaceName).Always().Reply(reply);
  }

  // The counterpart for text calls: the request texts are returned unparsed, in the order they
  // were sent.
  std::vector<std::string> ReceivedTexts(const std::string& interfaceName) override {
    std::vector<std::string> texts;
    for (const QvComRequest& request : com_.Requests())
      if (request.key == interfaceName &&
          (request.entry == qvcom_entry::kCommString || request.entry == qvcom_entry::kCom))
        texts.push_back(request.text);
    return texts;
  }

  // The failure carries a message for the test to find. The answer is set without Always, unlike
  // the standing ones of AnswerText or Refuse.
  void AnswerConnectionTest(bool succeed) override {
    if (succeed) {
      com_.On(qvcom_entry::kTestCom).Reply("");
    } else {
      com_.On(qvcom_entry::kTestCom).Fail("QVCM109 no answer");
    }
  }

  std::vector<std::string> ConnectionTests() override {
    std::vector<std::string> texts;
    for (const QvComRequest& request : com_.Requests(qvcom_entry::kTestCom))
      texts.push_back(request.text);
    return texts;
  }

  // The script is keyed by the address with its scheme, while the returned text leaves the scheme
  // out.
  std::string ServeUrl(const std::string& body) override {
    com_.On(qvcom_entry::kRequestUrl, "http://bank.example/suite.txt").Always().Result(0, body);
    return "bank.example/suite.txt";
  }

  // Without a Connect the mark is 0 and all requests count.
  int ExchangesSinceConnect() override {
    return static_cast<int>(com_.Requests().size() - connected_);
  }

  std::string WithoutCertificateLogin() override {
    // Converted to code page 936 bytes and returned in that form, so a test compares with the very
    // bytes the double sends.
    const std::string text = platform::Cp936(u8"QVCM119 非数字证书登录方式!");
    com_.On(qvcom_entry::kNeedRenewCert).Always().Fail(text);
    return text;
  }

  void ServeFile(const std::string& name, const std::string& content) override {
    com_.ServeFile(name, content);
  }

  // Scripts the failure for this one name and returns its text, so the test need not repeat the
  // wording.
  std::string MissingFileText(const std::string& name) override {
    const std::string text = "QVCM113 no such file " + name;
    com_.On(qvcom_entry::kGetSvrFile, name).Always().Fail(text);
    return text;
  }

  void AnswerCertificate(const std::string& name, const std::string& bytes) override {
    com_.On(qvcom_entry::kGetCert, name).Always().Reply(bytes);
  }

  int OpenBuffers() const override { return com_.OpenBuffers(); }

 private:
  // Record text as the library writes replies: a line of "name=value ;" items per record.
  static std::string RecordText(const RecordSections& reply) {
    std::string text;
    for (const auto& [section, records] : reply) {
      text += "[" + section + "]\r\n";
      for (const auto& record : records) {
        // A section S with one record of a=1 and b=2 becomes the line "[S]" and then "a=1 ;b=2 ;",
        // each ended by CR LF.
        for (const auto& [field, value] : record) text += field + "=" + value + " ;";
        text += "\r\n";
      }
    }
    return text;
  }

  // The fields of each interface of kSuiteDefinitions with their widths, in record order.
  static std::map<std::string, std::vector<std::pair<std::string, size_t>>> SuiteInterfaces() {
    // The inner map is sorted by offset, so the fields come out in record order whatever the order
    // of their lines.
    std::map<std::string, std::map<size_t, std::pair<std::string, size_t>>> byOffset;
    std::string section, text = kSuiteDefinitions;
    // Every line must end with CR LF, the last one included: without it find returns npos, and
    // npos + 2 wraps round to 1. Blank lines are not allowed either, since front() needs a
    // character.
    for (size_t start = 0, end; start < text.size(); start = end + 2) {
      end = text.find("\r\n", start);
      const std::string line = text.substr(start, end - start);
      const size_t equals = line.find('='), amp = line.find('&');
      if (line.front() == '[') {
        section = line.substr(1, line.size() - 2);
      } else if (amp != std::string::npos) {
        // A line "name=8&20" puts the field name at offset 8 with width 20; the first stoul stops
        // at the ampersand. Lines that have no ampersand and are not section headings are skipped.
        byOffset[section][std::stoul(line.substr(equals + 1))] = {line.substr(0, equals),
                                                                  std::stoul(line.substr(amp + 1))};
      }
    }
    // The offsets have done their work as sort keys and are dropped; only name and width go on to
    // DefineFields.
    std::map<std::string, std::vector<std::pair<std::string, size_t>>> interfaces;
    for (const auto& [name, fields] : byOffset)
      for (const auto& [offset, field] : fields) interfaces[name].push_back(field);
    return interfaces;
  }

  // Refers to the double inside env_, which belongs to the base class and therefore exists before
  // this member and outlives it.
  QvComDouble& com_;
  size_t connected_ = 0;
};

}  // namespace qvtest
