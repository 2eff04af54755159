// TQVBase against the QVBase stand-in in a temporary installation: the binding's refusals
// (registry, library, exports), the text and record forms of the operations with QVBase's buffers
// going back, and the stand-in's InitModule starting gdm, QVCrypt and QVCom and publishing working
// handles.
#include "framework/bindings/t_qv_base.h"

#include <gtest/gtest.h>

#include <charconv>
#include <memory>
#include <string>

#include "comm/qvcom_double_client.h"
#include "framework/base_installation.h"
#include "framework/bindings/gdm.h"
#include "framework/config/registry_helpers.h"
#include "framework/types/t_exception.h"
#include "gdm/gdm_ordinals.h"
#include "qvcom/qvcom_ordinals.h"
#include "qvcrypt/qvcrypt_ordinals.h"

namespace {

using qvtest::BaseInstallation;

// Turns the constructor's refusal into text the tests can compare. A binding that is built after
// all is dropped at the end of the try block and gives "no error", so an unexpected success shows
// up as a failed comparison.
std::string ConstructionError(const std::string& appName = qvtest::kTestAppName) {
  try {
    TQVBase base(appName);
  } catch (const TException& e) {
    return e.GetMessage();
  }
  return "no error";
}

// The stand-in's test controls, bound from the loaded module.
struct BaseDouble {
  explicit BaseDouble(platform::ModuleHandle module)
      : script(
            reinterpret_cast<decltype(script)>(platform::BindByName(module, "QvBaseDoubleScript"))),
        setTrace(reinterpret_cast<decltype(setTrace)>(
            platform::BindByName(module, "QvBaseDoubleSetTrace"))),
        lastInput(reinterpret_cast<decltype(lastInput)>(
            platform::BindByName(module, "QvBaseDoubleLastInput"))),
        freedCount(reinterpret_cast<decltype(freedCount)>(
            platform::BindByName(module, "QvBaseDoubleFreedCount"))) {}

  // The output travels with its byte count, so a zero byte inside it survives. The message is
  // passed as a C string and ends at its first zero byte.
  void Script(const char* entry, int32_t result, const std::string& message,
              const std::string& output = std::string()) const {
    script(entry, result, message.c_str(), output.data(), static_cast<int32_t>(output.size()));
  }
  std::string LastInput() const {
    char buffer[256] = {};
    lastInput(buffer, sizeof(buffer));
    return buffer;
  }

  void (*script)(const char*, int32_t, const char*, const char*, int32_t);
  void (*setTrace)(const char*);
  void (*lastInput)(char*, int32_t);
  int32_t (*freedCount)();
};

// The handles come as decimal text. A missing item gives 0, and so does text that does not start
// with a digit, because from_chars then leaves value as it was.
uint64_t HandleOf(const CodecRecord& record, const std::string& item) {
  const auto found = record.find(item);
  if (found == record.end()) return 0;
  uint64_t value = 0;
  std::from_chars(found->second.data(), found->second.data() + found->second.size(), value);
  return value;
}

TEST(TQVBaseBindingTest, RegistryRefusals) {
  BaseInstallation installation;
  // A key without InstallPath, an empty InstallPath, no key at all.
  installation.registry().DeleteValue(platform::kHKeyLocalMachine, qvtest::kTestAppKey,
                                      "InstallPath");
  // Another value keeps the key itself in place, so this case is a missing value and not a missing
  // key, which the unknown application name covers below.
  WriteReg(platform::kHKeyLocalMachine, qvtest::kTestAppKey, {{"Version", "1"}});
  EXPECT_EQ(ConstructionError(), "SDK0000 Read register failed!");
  installation.SetInstallPathValue("");
  EXPECT_EQ(ConstructionError(), "SDK0000 Read register failed!");
  EXPECT_EQ(ConstructionError("NoSuchApp"), "SDK0000 Read register failed!");
  // Nothing was loaded on the way.
  EXPECT_EQ(platform::FindLoadedModule(installation.File("Bin/libQVBase.so")), nullptr);
}

TEST(TQVBaseBindingTest, AMissingLibraryIsSdk0001) {
  BaseInstallation installation(BaseInstallation::QVBaseKind::kNone);
  EXPECT_EQ(ConstructionError(), "SDK0001 Load QVBase.dll failed!");
}

// No destructor runs for an object whose constructor throws, so the binding has to undo its own
// load before the exception leaves it. The lookup by path below checks that.
TEST(TQVBaseBindingTest, AMissingExportIsSdk0002AndTheLibraryIsFreed) {
  BaseInstallation installation(BaseInstallation::QVBaseKind::kWithoutTraceLog);
  EXPECT_EQ(ConstructionError(), "SDK0002 Get function address of QVBase failed!");
  EXPECT_EQ(platform::FindLoadedModule(installation.File("Bin/libQVBase.so")), nullptr);
}

TEST(TQVBaseBindingTest, AnInstallPathWithoutClosingSeparatorStillNamesTheFolder) {
  BaseInstallation installation;
  std::string folder = installation.install();
  // Only the closing separator goes. The expected path is still that of the unchanged folder, so
  // the binding has to put the separator back before it appends the library's place.
  folder.pop_back();
  installation.SetInstallPathValue(folder);
  TQVBase base(qvtest::kTestAppName);
  EXPECT_EQ(platform::ModuleFilePath(base.module()), installation.File("Bin/libQVBase.so"));
}

class TQVBaseTest : public ::testing::Test {
 protected:
  // The order matters: the controls are bound from the module that the binding has just loaded.
  void SetUp() override {
    base_ = std::make_unique<TQVBase>(qvtest::kTestAppName);
    double_ = std::make_unique<BaseDouble>(base_->module());
  }
  // The GDM instance is shared by the whole process, so it is released here; otherwise the next
  // test, with an installation of its own, would meet this one's store. After the binding is gone
  // the controls in double_ are not to be called.
  void TearDown() override {
    base_.reset();
    GDM::ReleaseInstanceForTesting();
  }

  // Declared first, so it is built before SetUp needs its registry and library, and is destroyed
  // after the other members.
  BaseInstallation installation_;
  std::unique_ptr<TQVBase> base_;
  std::unique_ptr<BaseDouble> double_;
};

TEST_F(TQVBaseTest, OutputOperationsCopyByLengthAndGiveTheBufferBack) {
  using Operation = int (TQVBase::*)(const std::string&, std::string&, std::string&);
  // The three operations share one signature, so a single table of member pointers puts each
  // through the same success, empty and failure steps.
  const struct {
    const char* entry;
    Operation operation;
  } kCases[] = {
      {"InitModule", &TQVBase::InitModule},
      {"Login", &TQVBase::Login},
      {"GetSysInfo", &TQVBase::GetSysInfo},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.entry);
    const int32_t freed = double_->freedCount();
    // The explicit length 16 keeps the zero byte and the "B=2" behind it. A copy that stopped at
    // the zero byte would give only the first 12 characters.
    const std::string bytes("[LOGIN]\r\nA=1\0B=2", 16);
    double_->Script(c.entry, 0, "", bytes);
    std::string output = "old";
    // Preset to show that a success leaves the error text alone here, unlike the status
    // operations, which empty it.
    std::string error = "kept";
    EXPECT_EQ(((*base_).*c.operation)("IN=1", output, error), 0);
    EXPECT_EQ(output, bytes);
    EXPECT_EQ(error, "kept");
    EXPECT_EQ(double_->LastInput(), "IN=1");
    EXPECT_EQ(double_->freedCount(), freed + 1);

    // An empty output is handed out and back like any other.
    double_->Script(c.entry, 0, "", "");
    EXPECT_EQ(((*base_).*c.operation)("", output, error), 0);
    EXPECT_EQ(output, "");
    EXPECT_EQ(double_->freedCount(), freed + 2);

    // A failure leaves the output alone and hands nothing back.
    output = "untouched";
    double_->Script(c.entry, -9, "BAS0013 busy");
    EXPECT_EQ(((*base_).*c.operation)("", output, error), -9);
    EXPECT_EQ(output, "untouched");
    EXPECT_EQ(error, "BAS0013 busy");
    // Still two more than at the start, one for each of the two successes: the failed call added
    // none.
    EXPECT_EQ(double_->freedCount(), freed + 2);
  }
}

TEST_F(TQVBaseTest, StatusOperationsAlwaysSetTheErrorText) {
  std::string error = "old";
  EXPECT_EQ(base_->Logout(error), 0);
  EXPECT_EQ(error, "");

  double_->Script("SetAlive", -4, "BAS0001 not logged in");
  EXPECT_EQ(base_->SetAlive(error), -4);
  EXPECT_EQ(error, "BAS0001 not logged in");

  // A failure without a text must still replace the old one, or the caller would read the message
  // of an earlier call.
  double_->Script("SetConfig", -7, "");
  error = "old";
  EXPECT_EQ(base_->SetConfig(3, error), -7);
  EXPECT_EQ(error, "");

  // A full 255-character text arrives whole.
  const std::string longText(255, 'x');
  // The result 5 also shows that a positive code is passed through unchanged, like the negative
  // ones above.
  double_->Script("Logout", 5, longText);
  EXPECT_EQ(base_->Logout(error), 5);
  EXPECT_EQ(error, longText);
}

TEST_F(TQVBaseTest, TraceLogReturnsAtMost199Characters) {
  EXPECT_EQ(base_->TraceLog(), "");
  // Of 300 characters set, the first 199 come back: a longer trace is cut without any error.
  double_->setTrace(std::string(300, 't').c_str());
  EXPECT_EQ(base_->TraceLog(), std::string(199, 't'));
}

TEST_F(TQVBaseTest, InitModuleRecordFormWritesRecordTextAndReadsTheOutput) {
  double_->Script("InitModule", 0, "", "QVCOM=1 ;QVCRYPT=2 ;QVGDM=3");
  // The old item must be gone after the call: a success replaces the record instead of merging
  // into it.
  CodecRecord output = {{"OLD", "x"}};
  std::string error;
  EXPECT_EQ(base_->InitModule(CodecRecord{{"APPNAM", "QvSdk"}, {"CONTYP", "1"}}, output, error), 0);
  // Fields are joined by " ;" and nothing follows the last one.
  EXPECT_EQ(double_->LastInput(), "APPNAM=QvSdk ;CONTYP=1");
  EXPECT_EQ(output, (CodecRecord{{"QVCOM", "1"}, {"QVCRYPT", "2"}, {"QVGDM", "3"}}));

  double_->Script("InitModule", -9, "BAS0002 Invalid application name.");
  EXPECT_EQ(base_->InitModule(CodecRecord{}, output, error), -9);
  EXPECT_EQ(error, "BAS0002 Invalid application name.");
  // The record is still the one read by the first call, since a failure does not touch the output.
  EXPECT_EQ(output, (CodecRecord{{"QVCOM", "1"}, {"QVCRYPT", "2"}, {"QVGDM", "3"}}));
}

TEST_F(TQVBaseTest, LoginRecordFormReadsTheSectionedLoginRecord) {
  double_->Script("Login", 0, "", "[USER]\r\nLGNNAM=alice ;STATUS=1\r\n[CORP]\r\nCORNAM=Acme\r\n");
  TInfoProp login;
  // As in InitModule's record form, a section from before the call must not survive a success.
  login.sections["OLD"] = {{"X", "1"}};
  std::string error;
  EXPECT_EQ(base_->Login(CodecRecord{{"LGNNAM", "alice"}}, login, error), 0);
  EXPECT_EQ(double_->LastInput(), "LGNNAM=alice");
  EXPECT_EQ(login.sections,
            (std::map<std::string, TInfoProp::Fields>{
                {"USER", {{"LGNNAM", "alice"}, {"STATUS", "1"}}}, {"CORP", {{"CORNAM", "Acme"}}}}));

  double_->Script("Login", -9, "BAS0013 another login runs");
  EXPECT_EQ(base_->Login(CodecRecord{}, login, error), -9);
  EXPECT_EQ(error, "BAS0013 another login runs");
  // USER and CORP from the first login are still there after the refused one.
  EXPECT_EQ(login.sections.size(), 2u);
}

TEST_F(TQVBaseTest, TheStandInRefusesAStartWithoutNameOrConnection) {
  CodecRecord output;
  std::string error;
  EXPECT_EQ(base_->InitModule(CodecRecord{{"CONTYP", "1"}}, output, error), -9);
  EXPECT_EQ(error, "BAS0002 Invalid application name.");
  EXPECT_EQ(base_->InitModule(CodecRecord{{"APPNAM", "QvSdk"}}, output, error), -9);
  EXPECT_EQ(error, "BAS0003 Invalid connection method.");
  EXPECT_TRUE(output.empty());
}

TEST_F(TQVBaseTest, TheStandInsInitModulePublishesWorkingHandles) {
  CodecRecord output;
  std::string error;
  // Fatal on failure, because the rest of the test turns the output into module handles and calls
  // through them.
  ASSERT_EQ(base_->InitModule(CodecRecord{{"APPNAM", "QvSdk"}, {"CONTYP", "1"}}, output, error), 0)
      << error;
  ASSERT_EQ(output.size(), 3u);
  auto* com = reinterpret_cast<platform::ModuleHandle>(HandleOf(output, "QVCOM"));
  auto* crypt = reinterpret_cast<platform::ModuleHandle>(HandleOf(output, "QVCRYPT"));
  auto* store = reinterpret_cast<platform::ModuleHandle>(HandleOf(output, "QVGDM"));
  // The paths prove that the numbers are live handles and that they belong to this installation's
  // copies of the libraries.
  EXPECT_EQ(platform::ModuleFilePath(com), installation_.File("Bin/libQVCom.so"));
  EXPECT_EQ(platform::ModuleFilePath(crypt), installation_.File("Bin/libQVCrypt.so"));
  EXPECT_EQ(platform::ModuleFilePath(store), installation_.File("Bin/libgdm.so"));

  // This module's own binding finds the same store, and the handles in it.
  EXPECT_EQ(GDM::LoadInstance(qvtest::kTestAppName).module(), store);
  // The store holds handles as integers, so the pointers are compared in that form.
  EXPECT_EQ(GDM::GetHandle("SYS:BASEDLL:QVCOM"), reinterpret_cast<uintptr_t>(com));
  EXPECT_EQ(GDM::GetHandle("SYS:BASEDLL:QVCRYPT"), reinterpret_cast<uintptr_t>(crypt));
  EXPECT_EQ(GDM::GetHandle("SYS:BASEDLL:GDM"), reinterpret_cast<uintptr_t>(store));

  // Each handle serves its ordinals.
  auto digest =
      reinterpret_cast<QvCryptDigestFn>(platform::BindByOrdinal(crypt, kQvCryptOrdDigest));
  ASSERT_NE(digest, nullptr);
  char out[kQvCryptDigestOutSize] = {};
  char cryptError[kQvCryptErrorTextSize] = {};
  int32_t length = 0;
  // Success is 1 for this entry, while InitModule and the store's entries answer 0.
  EXPECT_EQ(digest("abc", 3, kQvCryptAlgorithmMd5, out, &length, cryptError), 1) << cryptError;
  // The digest is 16 raw bytes and not hex text, so both strings are built with a length instead
  // of relying on a terminator.
  EXPECT_EQ(std::string(out, length),
            std::string("\x90\x01\x50\x98\x3c\xd2\x4f\xb0\xd6\x96\x3f\x7d\x28\xe1\x7f\x72", 16));

  // The QVCom double keeps its state for the life of the process: one more load keeps it there
  // when the stand-in frees its own.
  ASSERT_EQ(platform::LoadModule(installation_.File("Bin/libQVCom.so")), com);
  qvtest::QvComDouble comDouble(com);
  // Steps left by earlier tests in the process would otherwise answer before the one scripted
  // next.
  comDouble.Reset();
  comDouble.On(qvtest::qvcom_entry::kGetSvrDateTime).Reply("1234567");
  auto serverTime = reinterpret_cast<QvComGetSvrDateTimeFn>(
      platform::BindByOrdinal(com, kQvComOrdGetSvrDateTime));
  ASSERT_NE(serverTime, nullptr);
  int64_t time = 0;
  EXPECT_EQ(serverTime(&time), 1);
  EXPECT_EQ(time, 1234567);

  auto getHandle =
      reinterpret_cast<gdm::GetHandleFn>(platform::BindByOrdinal(store, gdm::kGetHandle));
  ASSERT_NE(getHandle, nullptr);
  uint64_t value = 0;
  char storeError[gdm::kErrorTextSize] = {};
  // The same handle is read once more through the store's raw entry, so the check does not rest on
  // the GDM binding alone.
  EXPECT_EQ(getHandle("SYS:BASEDLL:QVCOM", &value, storeError), 0) << storeError;
  EXPECT_EQ(value, reinterpret_cast<uintptr_t>(com));

  // A second start hands out the same modules.
  CodecRecord again;
  // The connection method differs from the first start, yet the handles must be equal: the record
  // depends on the loaded modules and not on this input.
  ASSERT_EQ(base_->InitModule(CodecRecord{{"APPNAM", "QvSdk"}, {"CONTYP", "2"}}, again, error), 0);
  EXPECT_EQ(again, output);
}

}  // namespace
