// Scripting the QVCom double from C++ tests: qvtest::QvComDouble wraps the double's control entry
// (tests/doubles/qvcom/qvcom_double_control.h, which holds the model: exchanges, keys, steps,
// the channel rule).
//
//   qvtest::QvComDouble com = qvtest::QvComDouble::Loaded();   // the double loaded as QVCom.dll
//   com.Reset();
//   com.On("Comm", "NTQACINF").Pages({page1, page2});           // two exchanges, in order
//   com.On("Comm", "NTQACINF").Fail("QVCM123 ...");             // the third one fails
//   com.On("GetSvrFile", "FLDDEF.INI").Always().Reply(bytes);   // every exchange of that file
//   com.On("Comm").After(std::chrono::milliseconds(50)).Reply(text);  // any interface, delayed
//   ... run the code under test ...
//   EXPECT_EQ(com.Requests("Comm")[0].text, expectedRecordText);
//   EXPECT_EQ(com.OpenBuffers(), 0);                              // every buffer handed back
//
// Threads: the double's state is process-wide and guarded; a QvComDouble is a thin handle that
// any thread may use. Reset between tests (the double stays loaded for the whole process).
#pragma once

#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "qvcom_double_control.h"
#include "qvcom_double_exchange.h"

class QVIniPlus;
class TIniPlus;

namespace qvtest {

// Entry names of the double's exchanges.
namespace qvcom_entry {
inline constexpr char kInitCom[] = "InitCom";
inline constexpr char kUninitCom[] = "UninitCom";
inline constexpr char kTestCom[] = "TestCom";
inline constexpr char kGetSvrDateTime[] = "GetSvrDateTime";
inline constexpr char kGetSvrFile[] = "GetSvrFile";
inline constexpr char kCom[] = "Com";
inline constexpr char kGetCert[] = "GetCert";
inline constexpr char kCertLogin[] = "CertLogin";
inline constexpr char kSetCertRelation[] = "SetCertRelation";
inline constexpr char kRenewCert[] = "RenewCert";
inline constexpr char kSendCom[] = "SendCom";
inline constexpr char kHttpRequest[] = "HttpRequest";
inline constexpr char kHttpCom[] = "HttpCom";
inline constexpr char kComm[] = "Comm";
inline constexpr char kDataToProperty[] = "DataToProperty";
inline constexpr char kPrepareDownloadList[] = "PrepareDownloadList";
inline constexpr char kCofaceCom[] = "CofaceCom";
inline constexpr char kCommString[] = "CommString";
inline constexpr char kReadSvrFiles[] = "ReadSvrFiles";
inline constexpr char kInitThreadGlobalData[] = "InitThreadGlobalData";
inline constexpr char kNeedRenewCert[] = "NeedRenewCert";
inline constexpr char kGetDoubleCert[] = "GetDoubleCert";
inline constexpr char kGetServerPublickey[] = "GetServerPublickey";
inline constexpr char kRequestUrl[] = "RequestUrl";
}  // namespace qvcom_entry

// One recorded exchange (fields as qvcom_double_control.h describes them).
using QvComRequest = qvcom_double::Exchange;

// Adds steps to one entry and key, in call order. Modifiers (Always, After) apply to the next
// step added only.
class QvComScript {
 public:
  QvComScript(QvComDoubleControlFn control, std::string entry, std::string key);

  // A successful exchange answering these bytes (reply, content, status text, decimal time).
  QvComScript& Reply(const std::string& bytes);
  // A reply that is the text form of a packet.
  QvComScript& Reply(const QVIniPlus& packet);
  QvComScript& Reply(const TIniPlus& packet);
  // One successful step per page, in order: a paged reply whose continuation fields the pages
  // carry.
  QvComScript& Pages(const std::vector<std::string>& pages);
  // GetDoubleCert: signing certificate, encryption certificate, encryption key.
  QvComScript& Parts(const std::vector<std::string>& parts);
  // RequestUrl and HttpRequest: the result code and the reply.
  QvComScript& Result(int32_t code, const std::string& reply);
  // Success without a reply buffer (RequestUrl: no reply at all).
  QvComScript& NoReply();
  // A failing exchange with this error text.
  QvComScript& Fail(const std::string& errorText);
  // The next step answers every later exchange.
  QvComScript& Always();
  // The next step waits this long before answering.
  QvComScript& After(std::chrono::milliseconds delay);

 private:
  QvComScript& Add(const std::string& text, int32_t number, int32_t flags);

  QvComDoubleControlFn control_;
  std::string entry_;
  std::string key_;
  bool sticky_ = false;
  std::chrono::milliseconds delay_{0};
};

class QvComDouble {
 public:
  // The double behind a loaded module handle (platform::ModuleHandle); std::runtime_error when
  // the module has no control entry, that is when it is not the double.
  explicit QvComDouble(void* module);
  // The double loaded as "QVCom.dll" (the installation's Bin folder holds it); loads it when no
  // module of that name is loaded yet. std::runtime_error when it cannot be loaded.
  static QvComDouble Loaded();
  // The built double's path, to be copied into a test installation's Bin folder as libQVCom.so.
  static std::string BuiltPath();

  void* module() const { return module_; }

  // Forgets every step, record, definition, hidden ordinal and the channel rule.
  void Reset();
  // Steps of an entry for one key ("*": any key without steps of its own).
  QvComScript On(const std::string& entry, const std::string& key = "*");
  // A file served by GetSvrFile and ReadSvrFiles for every exchange.
  void ServeFile(const std::string& name, const std::string& content);
  // A fixed-width definition for DataToProperty: (field name, width) in the record's order.
  void DefineFields(const std::string& name,
                    const std::vector<std::pair<std::string, size_t>>& fields);
  // QvProcByOrdinal answers null for these ordinals until Reset (set before binding).
  void HideOrdinals(std::initializer_list<unsigned> ordinals);
  // Host entries fail with their "no channel" text on threads without a channel.
  void RequireChannel(bool require);
  void SetSpeed(int32_t speed);

  std::vector<QvComRequest> Requests() const;
  std::vector<QvComRequest> Requests(const std::string& entry) const;
  // Buffers handed out and not given back; frees of unknown buffers; steps not yet used.
  int OpenBuffers() const;
  int BadFrees() const;
  int PendingSteps() const;

 private:
  int32_t Command(int32_t code, int32_t number = 0, const std::string& key = "",
                  const std::string& text = "") const;

  void* module_ = nullptr;
  QvComDoubleControlFn control_ = nullptr;
};

}  // namespace qvtest
