// A refused text reaches the framework log file through the default writer, naming the field and
// the byte but holding nothing of the value.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "framework/bindings/store_access.h"
#include "framework/fake_store_access.h"
#include "qvplatform/literal_text.h"
#include "framework/text/host_text_checks.h"
#include "framework/types/base64.h"

namespace {

// Gives a test its own temporary folder and a fake store whose log settings point into it. The
// store is installed for the module before the test body runs and taken out again afterwards.
class IllegalCharLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = "/tmp/qv-illegal-log-XXXXXX";
    // mkdtemp writes the unique name over the six X characters in place, so it needs the string's
    // own writable buffer; the folder path is built from the changed string.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern + "/";
    std::filesystem::create_directories(folder_ + "SysData");
    // The configured path has a backslash before the file name, while LogBytes reads
    // SysData/log.dat with a slash. The test therefore also needs the separator to be converted on
    // the way to the file.
    store_.SetPropertyItem("SYS:BASE:LOGCFG", "LOGPATH", folder_ + "SysData\\log.dat");
    store_.SetPropertyItem("SYS:BASE:LOGCFG", "ID", "NotLogin");
    store_.SetPropertyItem("SYS:BASE:LOGCFG", "PASSWORD", "");
    store_.SetPropertyItem("SYS:BASE:LOGCFG", "MAXSIZE", "2000000");
    previous_ = SetModuleStoreAccess(&store_);
  }
  void TearDown() override {
    // The module holds a pointer to a member of this fixture, so the earlier access must be back
    // before the fixture is destroyed.
    SetModuleStoreAccess(previous_);
    std::filesystem::remove_all(folder_);
  }

  std::string LogBytes() const {
    std::ifstream in(folder_ + "SysData/log.dat", std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  qvtest::FakeStoreAccess store_;
  StoreAccess* previous_ = nullptr;
  std::string folder_;
};

TEST_F(IllegalCharLogTest, PasswordFieldLeavesNoTraceOfItsValue) {
  const std::string secret = "Zq9sKp7wXy";
  const std::string packet = "[NTLOGINX]\r\nLGNNAM=alice ;PASSWD=" + secret.substr(0, 5) + "\x07" +
                             secret.substr(5) + " ;\r\n";
  EXPECT_TRUE(CheckIllegalChar(packet, true, "QVCom::Comm"));

  const std::string file = LogBytes();
  ASSERT_GE(file.size(), 2u);
  ASSERT_EQ(file.substr(file.size() - 2), "\r\n");
  // The two bytes cut off are the CR LF checked above; the rest is one Base64 text.
  const std::string entry = Base64::Decode(file.substr(0, file.size() - 2));
  const std::string expected = "[NotLogin][ERROR][QVCom::Comm]" +
                               platform::Cp936(u8"发现非法字符:") +
                               "field PASSWD, offset 5, byte 0x07";
  // Just the tail is compared, so the entry may begin with other text. The size check keeps the
  // subtraction below from wrapping around.
  ASSERT_GE(entry.size(), expected.size());
  EXPECT_EQ(entry.substr(entry.size() - expected.size()), expected) << entry;
  for (size_t i = 0; i + 3 <= secret.size(); ++i) {
    const std::string piece = secret.substr(i, 3);
    EXPECT_EQ(entry.find(piece), std::string::npos) << piece;
  }
}

}  // namespace
