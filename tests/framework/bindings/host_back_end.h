// The built libQVCom.so against the simulated bank host as a back end of TQVCom's tests
// (qvcom_back_end.h): the host serves the suite's or the bank's fixed-width definitions, which
// InitCom fetches, a plain text transaction for the text calls, and the scripts of each test.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "hostsim/keys/host_pki.h"
#include "hostsim/server/host_server.h"
#include "hostsim/transactions/certificate_transactions.h"
#include "hostsim/transactions/fixed_width_calls.h"
#include "hostsim/transactions/transaction_families.h"
#include "qvcom_back_end.h"
#include "qvplatform/literal_text.h"
#include "qvplatform/settings.h"

namespace qvtest {

// Runs the suite's scripts on a simulated host inside the test process. The constructor registers
// the transactions, starts the host and prepares the installation; Connect then lets the library
// initialise itself against that address. Fixed-width calls are scripted and logged by the host
// itself, while text calls and connection tests go through a script and log of this class, which
// the host's handlers share under a mutex. Scripts have to be set before the call they answer.
class HostBackEnd : public QvComBackEnd {
 public:
  explicit HostBackEnd(QvComDefinitions definitions) : QvComBackEnd(QvComModule::kBuilt) {
    hostsim::RegisterStandardTransactions(host_);
    // For kBank nothing is replaced and the host keeps its own definitions. The files are read
    // back after this step, so the ones served match the definitions the host works by.
    if (definitions == QvComDefinitions::kSuite)
      hostsim::SetFixedWidthDefinitions(host_, kSuiteDefinitions, "");
    const hostsim::FixedWidthDefinitionFiles files = hostsim::FixedWidthDefinitions(host_);
    host_.Configure([&files](hostsim::ServerContent& content) {
      content.files["flddef.ini"] = files.flddef;  // what InitCom fetches
      content.files["svrflddef.ini"] = files.svrflddef;
    });
    // The handler captures a copy of the shared pointer, not this object, so the script lives as
    // long as a handler can use it.
    host_.Register(kTextCallCode,
                   [texts = texts_](hostsim::RequestReader& request, hostsim::HostState&) {
                     const std::string name = request.String();
                     std::lock_guard lock(texts->mutex);
                     // Logged before the refusal is looked up, so refused calls appear in
                     // ReceivedTexts too.
                     texts->received[name].push_back(request.String());
                     const auto refused = texts->refusals.find(name);
                     if (refused != texts->refusals.end())
                       return hostsim::ReplyWriter(-1, refused->second).Finish();
                     // An interface without a script answers an empty text, because the map's
                     // operator creates the missing entry; that insertion also needs the lock.
                     return hostsim::ReplyWriter().String(texts->replies[name]).Finish();
                   });
    server_ = "127.0.0.1:" + std::to_string(host_.Start());
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before Connect.
    std::ofstream(env_.installation().File("Bin/BankRoots.pem"), std::ios::binary)
        << hostsim::ReadPkiFile(hostsim::DefaultPkiFolder(), "BankRoots.pem");
    for (const char* name : {"ChannelPostTimeoutMs", "HttpComTimeoutMs"})
      env_.installation().SetValue(platform::kHKeyLocalMachine, std::string(platform::kSettingsKey),
                                   name, "2000");
  }

  ~HostBackEnd() override {
    // Runs before the members and the base are destroyed, so the host and the environment still
    // exist. The pointer is null if Connect was not called or failed.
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
    // A failure leaves Connect at this line, so uninit_ stays null and the destructor does not
    // close what was never opened.
    ASSERT_EQ(com.pInitCom(env_.crypt(), 0, parameters.c_str(), error), 1) << error;
    uninit_ = com.pUninitCom;
    // Taken after InitCom, so its own exchanges do not count: with 3 posts now and 5 later,
    // ExchangesSinceConnect gives 2.
    connected_ = host_.Posts();
  }

  void AnswerRecordPages(const std::string& interfaceName,
                         const std::vector<RecordSections>& replies) override {
    std::vector<hostsim::FixedWidthReply> pages;
    // Copied on purpose: the flag's section is erased and the rest moved out, while the caller's
    // replies stay as they are.
    for (RecordSections reply : replies) {
      hostsim::FixedWidthReply& page = pages.emplace_back();
      const auto flag = reply.find(kContinuationSection);
      if (flag != reply.end()) {
        // Throws if the section has no record or no DALCOD. Only the first character counts: a
        // value of Y sets the flag to Y, and an empty value leaves the page's default.
        const std::string value = flag->second.at(0).at("DALCOD");
        if (!value.empty()) page.continuation = value.front();
        reply.erase(flag);
      }
      page.sections = std::move(reply);
    }
    hostsim::ScriptFixedWidthReplies(host_, interfaceName, std::move(pages));
  }

  void Refuse(const std::string& interfaceName, const std::string& message) override {
    // The name alone does not tell which kind of call will follow, so the refusal is set for both
    // the fixed-width and the text side.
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
          // The record is added before its fields are looked at, so a record of blanks still
          // counts, as an empty map. A field sent as 123 and seven blanks is kept as 123.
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
                     // Logged before the answer is chosen, so ConnectionTests also lists the
                     // refused ones.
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
    // The path is fixed, so every call returns the same URL.
    host_.ServeFile("suite/url.txt", body);
    return server_ + "/suite/url.txt";
  }

  int ExchangesSinceConnect() override { return host_.Posts() - connected_; }

  std::string WithoutCertificateLogin() override {
    // The literal is converted to code page 936, so the expected text holds bytes in that encoding
    // and not UTF-8.
    return platform::Cp936(u8"QVCM119 非数字证书登录方式!");
  }

  void ServeFile(const std::string& name, const std::string& content) override {
    host_.Configure([&](hostsim::ServerContent& served) { served.files[name] = content; });
  }

  std::string MissingFileText(const std::string& name) override {
    return "no such server file: " + name;
  }

  void AnswerCertificate(const std::string&, const std::string& bytes) override {
    // The name is ignored: the reply is scripted for transaction 2018 as a whole.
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

  // Declared before host_, so it is destroyed after the host.
  std::shared_ptr<TextCalls> texts_ = std::make_shared<TextCalls>();
  hostsim::HostSim host_{platform::ReadSetting("ChannelKeyExpansionLabel")};
  std::string server_;
  QvComUninitComFn uninit_ = nullptr;
  int connected_ = 0;
};

}  // namespace qvtest
