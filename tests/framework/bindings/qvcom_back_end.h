// A back end of TQVCom's tests: the QVCom double, scripted entry by entry (double_back_end.h),
// or the built libQVCom.so connected by InitCom to the simulated bank host, scripted transaction
// by transaction (host_back_end.h). One suite runs on both (qvcom_back_end_test.h); a back end is
// told in the suite's own terms what the host answers (records of a fixed-width call, the text of
// a text call, a server file, a certificate, a refusal) and is asked what the host received.
//
// Both know the suite's interfaces (kSuiteDefinitions): the host reads requests and writes
// replies by them and InitCom hands them to the library, the double decodes DataToProperty by
// them. Text calls (CommString, Com) travel under kTextCallCode, which the host serves as a plain
// text transaction: it records the interface name and the request and answers the scripted text.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/bindings/t_qv_com.h"
#include "hostsim/transactions/fixed_width_calls.h"
#include "qvcom_test_environment.h"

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

}  // namespace qvtest
