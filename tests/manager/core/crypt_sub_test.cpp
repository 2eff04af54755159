// The manager's crypto binding on the built libQVCrypt.so: the log-entry cipher and its
// agreement with the framework's text codec, and the refusals of a missing library or ordinal.
#include "manager/core/binding/crypt_sub.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "framework/types/base64.h"
#include "framework/types/t_exception.h"
#include "installation/built_paths.h"
#include "manager_test_support.h"

namespace {

using manager::TQVCryptSub;
using manager_test::Message;

TEST(CryptSubTest, EncryptsLogEntriesAndDecryptsThemAgain) {
  manager_test::ManagerEnvironment env(qvtest::InstallationPlan().With(qvtest::modules::kQvCrypt));
  TQVCryptSub crypt("QVSDK");
  EXPECT_EQ(crypt.EncryptText(""), "");
  const std::string text = "receive: ------ entry\r\n<INFO></INFO>";
  const std::string line = crypt.EncryptText(text);
  EXPECT_NE(line, text);
  // The cipher keeps the length: the decoded bytes are as many as those of the text, with no
  // header or padding added.
  EXPECT_EQ(Base64::Decode(line).size(), text.size());
  // Zero bytes fill the result up to the length of the Base64 text.
  const std::string plain = crypt.DecryptText(line);
  // The text has 36 bytes, which make 48 Base64 characters. The decrypted string is therefore 48
  // long and ends in 12 zero bytes, which a caller must cut off.
  EXPECT_EQ(plain.size(), line.size());
  EXPECT_EQ(plain.substr(0, text.size()), text);
  EXPECT_EQ(plain.find_first_not_of('\0', text.size()), std::string::npos);
}

TEST(CryptSubTest, TheKeyIsASettingWithTheFormerBuiltInDefault) {
  manager_test::ManagerEnvironment env(qvtest::InstallationPlan().With(qvtest::modules::kQvCrypt));
  // One object serves the whole test. Its results follow the setting, so the key is read anew
  // after construction and not fixed there.
  TQVCryptSub crypt("QVSDK");
  const std::string line = crypt.EncryptText("abc");
  env.installation().SetValue(platform::kHKeyLocalMachine, "SOFTWARE\\ZRT\\QvSdk\\Settings",
                              "TextCodecKey", "another key");
  EXPECT_NE(crypt.EncryptText("abc"), line);
  env.installation().SetValue(platform::kHKeyLocalMachine, "SOFTWARE\\ZRT\\QvSdk\\Settings",
                              "TextCodecKey", "qzt417");
  // Equality also requires that the same key and text give the same line each time, with no random
  // part.
  EXPECT_EQ(crypt.EncryptText("abc"), line);
}

TEST(CryptSubTest, EncryptedFilesUnderAKeyAndUnderTheInstallationKey) {
  manager_test::ManagerEnvironment env(qvtest::InstallationPlan().With(qvtest::modules::kQvCrypt));
  TQVCryptSub crypt("QVSDK");
  const std::string file = env.install() + "SysProp/lock.dat";
  ASSERT_TRUE(crypt.EncryptFile(file, "LOCK=1", "ABC12345678"));
  // A marker value that shows whether a call has written to the output.
  std::string content = "untouched";
  EXPECT_TRUE(crypt.DecryptFile(file, content, "ABC12345678"));
  EXPECT_EQ(content, "LOCK=1");
  content = "untouched";
  // A wrong key is noticed and reported, not answered with garbled text. The check of content
  // below covers this refusal and the missing file together.
  EXPECT_FALSE(crypt.DecryptFile(file, content, "XYZ00000000"));
  EXPECT_FALSE(crypt.DecryptFileDefault(env.install() + "SysProp/none.ini", content));
  EXPECT_EQ(content, "untouched");
}

TEST(CryptSubTest, MissingLibraryIsRefusedWithSdkm031) {
  manager_test::ManagerEnvironment env;
  // The refusal comes from the constructor, so no half-bound object can exist.
  EXPECT_EQ(Message([] { TQVCryptSub crypt("QVSDK"); }), "SDKM031 Load QVCrypt.dll failed!");
}

TEST(CryptSubTest, MissingOrdinalIsRefusedWithSdkm032) {
  manager_test::ManagerEnvironment env(qvtest::InstallationPlan().With(
      qvtest::InstalledFile{QV_QVCRYPT_DOUBLE, "Bin/libQVCrypt.so"}));
  // The manager never calls ordinal 30, yet a library without it is refused.
  setenv("QVCRYPT_DOUBLE_MISSING", "30", 1);
  // The variable makes the double hide one ordinal; the library file itself is present and loads.
  EXPECT_EQ(Message([] { TQVCryptSub crypt("QVSDK"); }),
            "SDKM032 Get function address of QVCrypt failed!");
  // The environment belongs to the whole process, so the variable must not remain for later tests.
  // The same double is then accepted, which shows that the ordinal alone caused the refusal.
  unsetenv("QVCRYPT_DOUBLE_MISSING");
  EXPECT_EQ(Message([] { TQVCryptSub crypt("QVSDK"); }), "<no exception>");
}

}  // namespace
