// The manager's registry options and the client-address check.
#include "manager/core/options/manager_options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "manager/core/logs/manager_logs.h"
#include "manager/core/options/message_text.h"
#include "manager/core/processing/client_address_check.h"
#include "manager_test_support.h"
#include "qvplatform/registry.h"

namespace {

using manager::GetOption;
using manager::SetOption;

constexpr char kOptionsKey[] = "SOFTWARE\\ZRT\\QVSDK\\Options";

// The stored value, or "<absent>".
std::string Stored(const std::string& name) {
  platform::RegValue value;
  if (platform::ProcessRegistry().QueryValue(platform::kHKeyLocalMachine, kOptionsKey, name,
                                             &value) != platform::RegStatus::kOk) {
    return "<absent>";
  }
  return value.text;
}

class ManagerOptionsTest : public ::testing::Test {
 protected:
  manager_test::ManagerEnvironment env_;
};

TEST_F(ManagerOptionsTest, GetOptionWritesBackOnlyForABlankValueWhenAsked) {
  // Without write-back an absent value is empty whatever the default, and nothing is stored.
  EXPECT_EQ(GetOption("RunInfo", false, "TRUE"), "");
  EXPECT_EQ(Stored("RunInfo"), "<absent>");
  // With write-back an absent or blank value is replaced by the default, which is stored.
  EXPECT_EQ(GetOption("CheckInterval", true, "15"), "15");
  EXPECT_EQ(Stored("CheckInterval"), "15");
  SetOption("SaveComLog", "   ");
  EXPECT_EQ(GetOption("SaveComLog", true, "FALSE"), "FALSE");
  EXPECT_EQ(Stored("SaveComLog"), "FALSE");
  // A value with blanks around it comes back as stored and is not replaced.
  SetOption("RunStatus", " TRUE ");
  EXPECT_EQ(GetOption("RunStatus", true, "TRUE"), " TRUE ");
  EXPECT_EQ(Stored("RunStatus"), " TRUE ");
}

TEST_F(ManagerOptionsTest, CommunicationLogIsOffUnlessSaveLogIsTrue) {
  EXPECT_FALSE(manager::SaveLogOption());
  for (const char* value : {"true", " TRUE", "FALSE", ""}) {
    SetOption("SaveLog", value);
    EXPECT_FALSE(manager::SaveLogOption()) << value;
  }
  SetOption("SaveLog", "TRUE");
  EXPECT_TRUE(manager::SaveLogOption());
}

TEST_F(ManagerOptionsTest, LockSettingsKeyIsASetting) {
  EXPECT_EQ(manager::LockSettingsKey().size(), 11u);
  env_.installation().SetValue(platform::kHKeyLocalMachine, "SOFTWARE\\ZRT\\QvSdk\\Settings",
                               "ManagerLockFileKey", "ABC12345678");
  EXPECT_EQ(manager::LockSettingsKey(), "ABC12345678");
}

TEST_F(ManagerOptionsTest, ServicePortIsStoredWithoutBlanks) {
  EXPECT_EQ(manager::GetServicePort("QVSDK"), "");
  manager::SetServicePort("QVSDK", "  8088 ");
  EXPECT_EQ(Stored("ServicePort"), "8088");
  EXPECT_EQ(manager::GetServicePort("QVSDK"), "8088");
}

TEST_F(ManagerOptionsTest, InstallPathAndLogFolder) {
  EXPECT_EQ(manager::ReadInstallPath(""), "");
  EXPECT_EQ(manager::ReadInstallPath("QVSDK"), env_.install());
  std::filesystem::remove_all(env_.install() + "Log");
  EXPECT_EQ(manager::GetLogFolder("QVSDK"), env_.install() + "Log\\");
  EXPECT_TRUE(std::filesystem::is_directory(env_.install() + "Log"));
  EXPECT_EQ(manager::GetLogFolder("NoSuchApplication"), "");
}

TEST(ManagerOptionsWithoutKeyTest, EveryClientIsRefusedWithoutOptions) {
  manager_test::ManagerEnvironment env;
  EXPECT_FALSE(manager::CheckClientAddress("127.0.0.1"));
  EXPECT_FALSE(manager::CheckClientAddress(""));
}

struct AddressCase {
  const char* check;
  const char* list;
  const char* address;
  bool allowed;
};

TEST_F(ManagerOptionsTest, ClientAddressTable) {
  const AddressCase cases[] = {
      {"TRUE", "10.0.0.1; 10.0.0.2", "10.0.0.1", true},
      {"TRUE", "10.0.0.1; 10.0.0.2", "10.0.0.2", true},
      {"TRUE", "10.0.0.1;10.0.0.2", "10.0.0.1", false},  // one piece
      {"TRUE", "10.0.0.1;10.0.0.2", "10.0.0.2", false},
      {"TRUE", "10.0.0.1;  10.0.0.2", "10.0.0.1", true},  // second piece begins with a blank
      {"TRUE", "10.0.0.1;  10.0.0.2", "10.0.0.2", false},
      {"TRUE", "10.0.0.1; ", "10.0.0.1", true},  // a trailing separator adds no empty piece
      {"TRUE", "10.0.0.1; ", "", false},
      {"TRUE", "10.0.0.1", "10.0.0.10", false},  // byte for byte, no prefix match
      {"false", "", "10.0.0.9", false},          // only "FALSE" switches the check off
      {"", "", "10.0.0.9", false},
      {"FALSE", "", "10.0.0.9", true},
      // A dual-stack socket's IPv4-mapped peer is compared in its IPv4 form.
      {"TRUE", "10.0.0.1", "::ffff:10.0.0.1", true},
      {"TRUE", "10.0.0.1", "::FFFF:10.0.0.1", true},
      {"TRUE", "10.0.0.1", "::ffff:10.0.0.2", false},
      {"TRUE", "::1", "::1", true},
      {"TRUE", "10.0.0.1", "::ffff:10.0.0", false},
  };
  for (const AddressCase& c : cases) {
    SetOption("IPAddressCheck", c.check);
    SetOption("IPCheckList", c.list);
    EXPECT_EQ(manager::CheckClientAddress(c.address), c.allowed)
        << "check \"" << c.check << "\" list \"" << c.list << "\" address \"" << c.address << "\"";
    // The services' placing of a client decides alike from the values as read.
    EXPECT_EQ(manager::ClientAddressAllowed(c.check, c.list, c.address), c.allowed) << c.address;
  }
}

TEST_F(ManagerOptionsTest, SwitchedOffCheckIsWarnedInTheSystemLogOncePerSwitch) {
  manager_test::PlainEncoder encoder;
  manager::ManagerLogs logs(&encoder);
  manager::InstallManagerLogs(&logs);
  SetOption("IPAddressCheck", "FALSE");
  EXPECT_TRUE(manager::CheckClientAddress("10.1.1.1"));
  EXPECT_TRUE(manager::CheckClientAddress("10.1.1.2"));
  SetOption("IPAddressCheck", "TRUE");
  EXPECT_FALSE(manager::CheckClientAddress("10.1.1.1"));
  SetOption("IPAddressCheck", "FALSE");
  EXPECT_TRUE(manager::CheckClientAddress("10.1.1.1"));
  manager::InstallManagerLogs(nullptr);

  std::vector<std::string> years;
  for (const auto& entry : std::filesystem::directory_iterator(env_.install() + "Log")) {
    years.push_back(entry.path().string());
  }
  ASSERT_EQ(years.size(), 1u);
  const std::string log = manager_test::ReadWhole(years[0] + "/SysLog.txt");
  // The warning is a message in the installation's language (here the message's id).
  const std::string warning = MessageText("SDKM341", true);
  size_t count = 0;
  for (size_t at = log.find(warning); at != std::string::npos; at = log.find(warning, at + 1)) {
    ++count;
  }
  EXPECT_EQ(count, 2u) << log;
}

}  // namespace
