/*
 * Drives TQVPlugin against two real shared libraries that the fixture puts into the Plugin folder
 * of a test installation. The first cases check which names are loaded and how a refusal reads.
 * The later ones send special request texts such as "big" or "fail", to which the library answers
 * with the buffer sizes it was offered or with an error. Failures arrive as TException, whose
 * message Failure turns into text to compare.
 */
#include "manager/core/plugins/t_qv_plugin.h"

#include <gtest/gtest.h>

#include "framework/types/t_exception.h"
#include "installation/test_installation.h"

namespace {

class TQVPluginTest : public ::testing::Test {
 protected:
  TQVPluginTest() {
    // Installed as libConv.so but opened below as "Conv.dll": the class has to map the one name to
    // the other.
    installation_.Install({QV_TEST_CONVERSION_PLUGIN, "Plugin/libConv.so"});
    installation_.Install({QV_TEST_CONVERSION_REQUEST_ONLY, "Plugin/libHalf.so"});
  }
  static std::string Failure(const std::function<void()>& call) {
    try {
      call();
    } catch (const TException& e) {
      return e.GetMessage();
    }
    return "no failure";
  }
  qvtest::TestInstallation installation_{qvtest::InstallationPlan().Folders({"Plugin"})};
};

TEST_F(TQVPluginTest, LoadsOnlyPlainNamesOfThePluginFolderAndReadsItsVersion) {
  TQVPlugin plugin("Conv.dll");
  EXPECT_EQ(plugin.GetProductName(), "QvSdk");
  EXPECT_FALSE(plugin.GetFileVersion().empty());
  for (const char* name : {"../Plugin/Conv.dll", "/tmp/Conv.dll", "Absent.dll", ""}) {
    // Only the start is compared, since the rest of the message differs from name to name.
    EXPECT_EQ(Failure([&] { TQVPlugin refused(name); }).rfind("[QVSdkManager]Load ", 0), 0u)
        << name;
  }
  // This library is found, so the failure has its own code instead of the Load text.
  EXPECT_EQ(Failure([] { TQVPlugin half("Half.dll"); }), "SDKM179");
}

TEST_F(TQVPluginTest, RequestConversionOffersTheSizesAndCallsAgainWhenAskedTo) {
  TQVPlugin plugin("Conv.dll");
  QVString context;
  EXPECT_EQ(plugin.RequestConversion(std::string(100, 'a'), context),
            "2048/1023|[" + std::string(100, 'a') + "]");
  EXPECT_EQ(context, "ctx:" + std::string(100, 'a'));
  // A request longer than 2048 raises the first size to its own length, here 3000.
  EXPECT_EQ(plugin.RequestConversion(std::string(3000, 'b'), context).substr(0, 10), "3000/1023|");
  // The sizes shown are those of the second call, after the library asked for more room. "twice"
  // asks again on that call and gets no third.
  EXPECT_EQ(plugin.RequestConversion("big", context), "5000/1024|[big]");
  EXPECT_EQ(Failure([&] { plugin.RequestConversion("twice", context); }), "still small");
  EXPECT_EQ(Failure([&] { plugin.RequestConversion("fail", context); }), "refused");
  EXPECT_EQ(Failure([&] { plugin.RequestConversion("silent", context); }), "");
  EXPECT_EQ(Failure([&] { plugin.RequestConversion("throw", context); }),
            "RequestConversion Exception:boom");
}

TEST_F(TQVPluginTest, RespondConversionOffersTheSizesAndCallsAgainWhenAskedTo) {
  TQVPlugin plugin("Conv.dll");
  EXPECT_EQ(plugin.RespondConversion(std::string(1000, 'r'), "c").substr(0, 5), "4096|");
  // 3000 + 2048 = 5048, while the 1000 characters above would need only 3048 and get the minimum
  // of 4096.
  EXPECT_EQ(plugin.RespondConversion(std::string(3000, 'r'), "c").substr(0, 5), "5048|");
  EXPECT_EQ(plugin.RespondConversion("big", "c"), "10|big|c");
  EXPECT_EQ(Failure([&] { plugin.RespondConversion("fail", ""); }), "refused");
}

}  // namespace
