// The manager's system parameters from SYSPARAM.INI, over a reader double.
#include "manager/core/processing/manager_global_var.h"

#include <gtest/gtest.h>

#include <string>

#include "manager/core/logs/manager_logs.h"
#include "manager_test_support.h"

namespace {

// Feeds chosen file texts to the system parameters through a reader double and checks what they
// make of them. The double records the path it was asked for and the number of reads, and can
// refuse to deliver. Each test sets the double up first, then calls Load, then asks for the
// values, because a load takes the text as it stands at that moment. The last test also installs a
// log, since the failure message goes through the process-wide log.
class FakeReader : public manager::EncryptedFileReader {
 public:
  bool DecryptFileDefault(const QVString& file, std::string& content) override {
    ++calls;
    path = file;
    if (!readable) return false;
    content = text;
    return true;
  }
  bool readable = true;
  std::string text;
  std::string path;
  int calls = 0;
};

TEST(ManagerGlobalVarTest, ReloginIntervalTable) {
  manager_test::ManagerEnvironment env;
  // The number is read as far as it goes: 0x1F4 is hexadecimal, 256 + 240 + 4 = 500, and 1500ms
  // stops at the letters. A key without a usable number gives 0, not the 5000 of an unreadable
  // file.
  const struct {
    const char* value;
    int interval;
  } cases[] = {{"0x1F4", 500}, {"1500ms", 1500}, {"abc", 0}, {"", 0}};
  for (const auto& c : cases) {
    FakeReader reader;
    reader.text = std::string("[QVSDK]\r\nRELOGIN_INTERVAL=") + c.value + "\r\n";
    manager::TManagerGlobalVar globals(&reader);
    globals.Load();
    EXPECT_EQ(globals.ReloginInterval(), c.interval) << c.value;
    EXPECT_EQ(reader.path, env.install() + "SysProp\\sysparam.ini");
  }
}

TEST(ManagerGlobalVarTest, SimpleLogCorporations) {
  manager_test::ManagerEnvironment env;
  FakeReader reader;
  // C001 has an empty value and C002 has one; being listed as a key is what counts, not the value.
  reader.text = "[QVSDK]\nRELOGIN_INTERVAL=100\n[QVSDKSIMPLELOG]\nC001=\nC002=yes\n";
  manager::TManagerGlobalVar globals(&reader);
  EXPECT_FALSE(globals.IsSimpleLogCorporation("C001"));  // not loaded yet
  globals.Load();
  EXPECT_TRUE(globals.IsSimpleLogCorporation("C001"));
  EXPECT_TRUE(globals.IsSimpleLogCorporation("C002"));
  EXPECT_FALSE(globals.IsSimpleLogCorporation("C003"));

  FakeReader noSection;
  noSection.text = "[QVSDK]\nRELOGIN_INTERVAL=100\n";
  manager::TManagerGlobalVar other(&noSection);
  other.Load();
  EXPECT_FALSE(other.IsSimpleLogCorporation("C001"));
}

TEST(ManagerGlobalVarTest, UnreadableFileGivesDefaultsOnceWithOneLogLine) {
  manager_test::ManagerEnvironment env;
  manager_test::PlainEncoder encoder;
  manager::ManagerLogs logs(&encoder);
  manager::InstallManagerLogs(&logs);
  FakeReader reader;
  reader.readable = false;
  manager::TManagerGlobalVar globals(&reader);
  globals.Load();
  // A failed load counts as done: the second call neither reads the file again nor logs again.
  globals.Load();
  // Taken out before the local log object ends, so that the process-wide pointer does not outlive
  // it.
  manager::InstallManagerLogs(nullptr);
  EXPECT_TRUE(globals.Loaded());
  EXPECT_EQ(globals.ReloginInterval(), 5000);
  EXPECT_EQ(reader.calls, 1);
  const std::string year = manager::YearText(manager::ToLocalStamp(manager::LogClock::now()));
  const std::string log = manager_test::ReadWhole(env.install() + "Log/" + year + "/SysLog.txt");
  EXPECT_NE(log.find("] Load SysParam.INI file failed!\r\n"), std::string::npos) << log;
  // Searches on from one character after the first hit; finding nothing proves that the message
  // was written once.
  EXPECT_EQ(log.find("failed!", log.find("failed!") + 1), std::string::npos) << log;
}

}  // namespace
