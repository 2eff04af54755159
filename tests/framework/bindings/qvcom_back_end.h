// The two back ends of TQVCom's binding tests: the QVCom double, scripted entry by entry, and the
// built libQVCom.so connected by InitCom to the simulated bank host, scripted transaction by
// transaction. One suite runs on both (QvComBackEndTest, a value-parameterised fixture); a
// back end is told in the suite's own terms what the host answers (records of a fixed-width
// call, the text of a text call, a server file, a certificate, a refusal) and is asked what the
// host received.
//
// Both know the suite's interfaces (kSuiteDefinitions): the host reads requests and writes
// replies by them and InitCom hands them to the library, the double decodes DataToProperty by
// them. Text calls (CommString, Com) travel under kTextCallCode, which the host serves as a plain
// text transaction: it records the interface name and the request and answers the scripted text.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "framework/bindings/t_qv_com.h"
#include "framework/config/qv_ini_plus.h"
#include "hostsim/keys/host_pki.h"
#include "hostsim/server/host_server.h"
#include "hostsim/transactions/certificate_transactions.h"
#include "hostsim/transactions/fixed_width_calls.h"
#include "hostsim/transactions/transaction_families.h"
#include "qvcom_test_environment.h"
#include "qvplatform/literal_text.h"
#include "qvplatform/settings.h"

namespace qvtest {

// Section name to its records, each a field name to value map (hostsim::FixedWidthSections).
using RecordSections = hostsim::FixedWidthSections;

// One fixed-width call as the host received it: code, the bytes in front of the package
// (CofaceCom) and the records, values without their padding.
struct ReceivedRecords {
  int code = 0;
  std::string prefix;
  RecordSections sections;
};

// The suite's fixed-width interfaces: "offset&width" per field, as the host's definition files
// write them.
inline constexpr char kSuiteDefinitions[] =
    "[NTQACINFX]\r\nPkgLen=12\r\nBBKNBR=0&2\r\nACCNBR=2&10\r\n"
    "[NTQACINFZ]\r\nPkgLen=12\r\nACCNBR=0&10\r\nCCYNBR=10&2\r\n"
    "[NTUSRLGNX]\r\nPkgLen=10\r\nLGNNAM=0&10\r\n"
    "[NTUSRLGNZ]\r\nPkgLen=10\r\nUSRNBR=0&10\r\n"
    "[NTPAYX]\r\nPkgLen=40\r\nPAYNAM=0&40\r\n"
    "[NTPAYZ]\r\nPkgLen=1\r\nOK=0&1\r\n"
    "[NTCOFACEX]\r\nPkgLen=1\r\nA=0&1\r\n"
    "[NTCOFACEZ]\r\nPkgLen=1\r\nOK=0&1\r\n"
    "[MSGCON]\r\nPkgLen=9\r\nTITLE=0&5\r\nBODY=5&4\r\n";

// The fixed-width definitions a back end serves: the suite's, or the simulated bank's of
// tests/fixtures/bank/host (the host's own, which the request-flow fixtures use).
enum class QvComDefinitions { kSuite, kBank };

// The section of a fixed-width reply's continuation flag (field DALCOD).
inline constexpr char kContinuationSection[] = "CLTDALCOD";

// The transaction code of the suite's text calls: no fixed-width call of the host uses it.
inline constexpr int kTextCallCode = 2003;

class QvComBackEnd {
 public:
  virtual ~QvComBackEnd() = default;

  virtual bool IsDouble() const = 0;
  virtual void* module() const = 0;
  QvComTestEnvironment& env() { return env_; }

  // Runs InitCom through the binding: the host's channel, or the double's per-thread channel.
  virtual void Connect(TQVCom& com) = 0;

  // Comm and CofaceCom of the interface answer these records.
  void AnswerRecords(const std::string& interfaceName, const RecordSections& reply) {
    AnswerRecordPages(interfaceName, {reply});
  }
  // The calls of the interface answer these in turn; the last one repeats. A section
  // "CLTDALCOD" with field DALCOD stands for the reply's continuation flag, which the library
  // hands back in that section: the host sends it in the package header.
  virtual void AnswerRecordPages(const std::string& interfaceName,
                                 const std::vector<RecordSections>& replies) = 0;
  // Every call of the interface (fixed-width or text) is refused with this message, which is the
  // text the library reports.
  virtual void Refuse(const std::string& interfaceName, const std::string& message) = 0;
  virtual std::vector<ReceivedRecords> ReceivedCalls(const std::string& interfaceName) = 0;

  // CommString and Com of the interface answer these bytes.
  virtual void AnswerText(const std::string& interfaceName, const std::string& reply) = 0;
  // The request texts (bytes) of the interface's text calls.
  virtual std::vector<std::string> ReceivedTexts(const std::string& interfaceName) = 0;

  // The next connection test (TestCom) succeeds, or is refused; the data of the tests received.
  virtual void AnswerConnectionTest(bool succeed) = 0;
  virtual std::vector<std::string> ConnectionTests() = 0;
  // A URL (without a scheme) whose GET answers the body.
  virtual std::string ServeUrl(const std::string& body) = 0;
  // Exchanges with the host since Connect.
  virtual int ExchangesSinceConnect() = 0;
  // The library is not logged in with a certificate: certificate calls that need one refuse with
  // QVCM119, the text returned.
  virtual std::string WithoutCertificateLogin() = 0;
  virtual void ServeFile(const std::string& name, const std::string& content) = 0;
  // The text with which the library refuses a server file that does not exist.
  virtual std::string MissingFileText(const std::string& name) = 0;
  // GetCert of the name answers these bytes.
  virtual void AnswerCertificate(const std::string& name, const std::string& bytes) = 0;
  // Buffers the library handed out and did not get back: the double counts them; the library
  // cannot be asked and answers 0.
  virtual int OpenBuffers() const = 0;

 protected:
  explicit QvComBackEnd(QvComModule module) : env_(module) {}

  static std::string Trimmed(const std::string& value) {
    const size_t end = value.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : value.substr(0, end + 1);
  }

  QvComTestEnvironment env_;
};

// ---- the double ----
class DoubleBackEnd : public QvComBackEnd {
 public:
  // Host entries need a channel, as the library's do: InitCom or InitThreadGlobalData first.
  explicit DoubleBackEnd(QvComDefinitions definitions)
      : QvComBackEnd(QvComModule::kDouble), com_(env_.com()) {
    if (definitions == QvComDefinitions::kSuite)
      for (const auto& [name, fields] : SuiteInterfaces()) com_.DefineFields(name, fields);
    com_.RequireChannel(true);
  }

  bool IsDouble() const override { return true; }
  void* module() const override { return env_.module(); }
  QvComDouble& com() { return com_; }

  void Connect(TQVCom& com) override {
    char error[kQvComErrorTextSize] = {};
    ASSERT_EQ(com.pInitCom(env_.crypt(), 0, "URL=double ;", error), 1) << error;
    connected_ = com_.Requests().size();
  }

  void AnswerRecordPages(const std::string& interfaceName,
                         const std::vector<RecordSections>& replies) override {
    for (const char* entry : {qvcom_entry::kComm, qvcom_entry::kCofaceCom}) {
      for (size_t page = 0; page + 1 < replies.size(); ++page)
        com_.On(entry, interfaceName).Reply(RecordText(replies[page]));
      com_.On(entry, interfaceName).Always().Reply(RecordText(replies.back()));
    }
  }

  void Refuse(const std::string& interfaceName, const std::string& message) override {
    for (const char* entry :
         {qvcom_entry::kComm, qvcom_entry::kCofaceCom, qvcom_entry::kCommString, qvcom_entry::kCom})
      com_.On(entry, interfaceName).Always().Fail(message);
  }

  std::vector<ReceivedRecords> ReceivedCalls(const std::string& interfaceName) override {
    std::vector<ReceivedRecords> calls;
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

  std::vector<std::string> ReceivedTexts(const std::string& interfaceName) override {
    std::vector<std::string> texts;
    for (const QvComRequest& request : com_.Requests())
      if (request.key == interfaceName &&
          (request.entry == qvcom_entry::kCommString || request.entry == qvcom_entry::kCom))
        texts.push_back(request.text);
    return texts;
  }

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

  std::string ServeUrl(const std::string& body) override {
    com_.On(qvcom_entry::kRequestUrl, "http://bank.example/suite.txt").Always().Result(0, body);
    return "bank.example/suite.txt";
  }

  int ExchangesSinceConnect() override {
    return static_cast<int>(com_.Requests().size() - connected_);
  }

  std::string WithoutCertificateLogin() override {
    const std::string text = platform::Cp936(u8"QVCM119 非数字证书登录方式!");
    com_.On(qvcom_entry::kNeedRenewCert).Always().Fail(text);
    return text;
  }

  void ServeFile(const std::string& name, const std::string& content) override {
    com_.ServeFile(name, content);
  }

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
        for (const auto& [field, value] : record) text += field + "=" + value + " ;";
        text += "\r\n";
      }
    }
    return text;
  }

  // The fields of each interface of kSuiteDefinitions with their widths, in record order.
  static std::map<std::string, std::vector<std::pair<std::string, size_t>>> SuiteInterfaces() {
    std::map<std::string, std::map<size_t, std::pair<std::string, size_t>>> byOffset;
    std::string section, text = kSuiteDefinitions;
    for (size_t start = 0, end; start < text.size(); start = end + 2) {
      end = text.find("\r\n", start);
      const std::string line = text.substr(start, end - start);
      const size_t equals = line.find('='), amp = line.find('&');
      if (line.front() == '[') {
        section = line.substr(1, line.size() - 2);
      } else if (amp != std::string::npos) {
        byOffset[section][std::stoul(line.substr(equals + 1))] = {line.substr(0, equals),
                                                                  std::stoul(line.substr(amp + 1))};
      }
    }
    std::map<std::string, std::vector<std::pair<std::string, size_t>>> interfaces;
    for (const auto& [name, fields] : byOffset)
      for (const auto& [offset, field] : fields) interfaces[name].push_back(field);
    return interfaces;
  }

  QvComDouble& com_;
  size_t connected_ = 0;
};

// ---- the built library against the simulated host ----
class HostBackEnd : public QvComBackEnd {
 public:
  explicit HostBackEnd(QvComDefinitions definitions) : QvComBackEnd(QvComModule::kBuilt) {
    hostsim::RegisterStandardTransactions(host_);
    if (definitions == QvComDefinitions::kSuite)
      hostsim::SetFixedWidthDefinitions(host_, kSuiteDefinitions, "");
    const hostsim::FixedWidthDefinitionFiles files = hostsim::FixedWidthDefinitions(host_);
    host_.Configure([&files](hostsim::ServerContent& content) {
      content.files["flddef.ini"] = files.flddef;  // what InitCom fetches
      content.files["svrflddef.ini"] = files.svrflddef;
    });
    host_.Register(kTextCallCode,
                   [texts = texts_](hostsim::RequestReader& request, hostsim::HostState&) {
                     const std::string name = request.String();
                     std::lock_guard lock(texts->mutex);
                     texts->received[name].push_back(request.String());
                     const auto refused = texts->refusals.find(name);
                     if (refused != texts->refusals.end())
                       return hostsim::ReplyWriter(-1, refused->second).Finish();
                     return hostsim::ReplyWriter().String(texts->replies[name]).Finish();
                   });
    server_ = "127.0.0.1:" + std::to_string(host_.Start());
    std::ofstream(env_.installation().File("Bin/BankRoots.pem"), std::ios::binary)
        << hostsim::ReadPkiFile(hostsim::DefaultPkiFolder(), "BankRoots.pem");
    for (const char* name : {"ChannelPostTimeoutMs", "HttpComTimeoutMs"})
      env_.installation().SetValue(platform::kHKeyLocalMachine, std::string(platform::kSettingsKey),
                                   name, "2000");
  }

  ~HostBackEnd() override {
    if (uninit_ != nullptr) uninit_();
  }

  bool IsDouble() const override { return false; }
  void* module() const override { return env_.module(); }
  hostsim::HostSim& host() { return host_; }

  void Connect(TQVCom& com) override {
    const std::string parameters =
        "APPNAM=QVSdk ;URL=" + server_ +
        " ;Language=Simplified Chinese ;InstallPath=" + env_.installation().install() +
        " ;Version=1.0.0.1 ;Proxy=NONEPROXY ;";
    char error[kQvComErrorTextSize] = {};
    ASSERT_EQ(com.pInitCom(env_.crypt(), 0, parameters.c_str(), error), 1) << error;
    uninit_ = com.pUninitCom;
    connected_ = host_.Posts();
  }

  void AnswerRecordPages(const std::string& interfaceName,
                         const std::vector<RecordSections>& replies) override {
    std::vector<hostsim::FixedWidthReply> pages;
    for (RecordSections reply : replies) {
      hostsim::FixedWidthReply& page = pages.emplace_back();
      const auto flag = reply.find(kContinuationSection);
      if (flag != reply.end()) {
        const std::string value = flag->second.at(0).at("DALCOD");
        if (!value.empty()) page.continuation = value.front();
        reply.erase(flag);
      }
      page.sections = std::move(reply);
    }
    hostsim::ScriptFixedWidthReplies(host_, interfaceName, std::move(pages));
  }

  void Refuse(const std::string& interfaceName, const std::string& message) override {
    hostsim::ScriptFixedWidthReply(host_, interfaceName, {.returnCode = -1, .message = message});
    std::lock_guard lock(texts_->mutex);
    texts_->refusals[interfaceName] = message;
  }

  std::vector<ReceivedRecords> ReceivedCalls(const std::string& interfaceName) override {
    std::vector<ReceivedRecords> calls;
    for (const hostsim::FixedWidthRequest& request : hostsim::FixedWidthRequests(host_)) {
      if (request.interfaceName != interfaceName) continue;
      ReceivedRecords& call = calls.emplace_back();
      call.code = request.code;
      call.prefix = request.prefix;
      for (const auto& [section, records] : request.sections)
        for (const auto& record : records) {
          auto& fields = call.sections[section].emplace_back();
          for (const auto& [field, value] : record)
            if (!Trimmed(value).empty()) fields[field] = Trimmed(value);
        }
    }
    return calls;
  }

  void AnswerText(const std::string& interfaceName, const std::string& reply) override {
    std::lock_guard lock(texts_->mutex);
    texts_->replies[interfaceName] = reply;
  }

  std::vector<std::string> ReceivedTexts(const std::string& interfaceName) override {
    std::lock_guard lock(texts_->mutex);
    return texts_->received[interfaceName];
  }

  void AnswerConnectionTest(bool succeed) override {
    host_.Register(4205,
                   [succeed, texts = texts_](hostsim::RequestReader& request, hostsim::HostState&) {
                     std::lock_guard lock(texts->mutex);
                     texts->connectionTests.push_back(request.String());
                     return succeed ? hostsim::ReplyWriter().Finish()
                                    : hostsim::ReplyWriter(-1, "connection test refused").Finish();
                   });
  }

  std::vector<std::string> ConnectionTests() override {
    std::lock_guard lock(texts_->mutex);
    return texts_->connectionTests;
  }

  std::string ServeUrl(const std::string& body) override {
    host_.ServeFile("suite/url.txt", body);
    return server_ + "/suite/url.txt";
  }

  int ExchangesSinceConnect() override { return host_.Posts() - connected_; }

  std::string WithoutCertificateLogin() override {
    return platform::Cp936(u8"QVCM119 非数字证书登录方式!");
  }

  void ServeFile(const std::string& name, const std::string& content) override {
    host_.Configure([&](hostsim::ServerContent& served) { served.files[name] = content; });
  }

  std::string MissingFileText(const std::string& name) override {
    return "no such server file: " + name;
  }

  void AnswerCertificate(const std::string&, const std::string& bytes) override {
    hostsim::ScriptCertificateReply(host_, 2018, {.bytes = bytes});
  }

  int OpenBuffers() const override { return 0; }

 private:
  // The text transaction's script and log, shared with the host's thread.
  struct TextCalls {
    std::mutex mutex;
    std::map<std::string, std::string> replies;
    std::map<std::string, std::string> refusals;
    std::map<std::string, std::vector<std::string>> received;
    std::vector<std::string> connectionTests;
  };

  std::shared_ptr<TextCalls> texts_ = std::make_shared<TextCalls>();
  hostsim::HostSim host_{platform::ReadSetting("ChannelKeyExpansionLabel")};
  std::string server_;
  QvComUninitComFn uninit_ = nullptr;
  int connected_ = 0;
};

enum class QvComBackEndKind { kDouble, kHost };

inline std::unique_ptr<QvComBackEnd> MakeQvComBackEnd(
    QvComBackEndKind kind, QvComDefinitions definitions = QvComDefinitions::kSuite) {
  if (kind == QvComBackEndKind::kDouble) return std::make_unique<DoubleBackEnd>(definitions);
  return std::make_unique<HostBackEnd>(definitions);
}

inline std::string BackEndName(const ::testing::TestParamInfo<QvComBackEndKind>& info) {
  return info.param == QvComBackEndKind::kDouble ? "Double" : "LibraryAgainstHost";
}

inline const auto kQvComBackEnds =
    ::testing::Values(QvComBackEndKind::kDouble, QvComBackEndKind::kHost);

// The suite's fixture: a back end, a binding on its module and InitCom run through it.
class QvComBackEndTest : public ::testing::TestWithParam<QvComBackEndKind> {
 protected:
  void SetUp() override {
    backEnd_ = MakeQvComBackEnd(GetParam());
    com_ = std::make_unique<TQVCom>(backEnd_->module());
    backEnd_->Connect(*com_);
  }
  void TearDown() override {
    com_.reset();
    backEnd_.reset();
  }

  QvComBackEnd& host() { return *backEnd_; }
  TQVCom& com() { return *com_; }

  std::unique_ptr<QvComBackEnd> backEnd_;
  std::unique_ptr<TQVCom> com_;
};

}  // namespace qvtest
