/*
 * Checks what SysInfo::Init makes of the registry: it reads the application's values, turns them
 * into flags, numbers, keys and folders, and writes them to the process-wide GDM store. The tests
 * read the results back through the parts' getters or straight from the store. Because the store
 * outlives each SysInfo object, the fixture clears what could leak from one test to the next. The
 * application name has to be set before Init runs. Further tests cover a repeated Init and one
 * that is cut short by a missing crypto binding.
 */
#include "framework/system/sys_info.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <optional>
#include <string>

#include "framework/bindings/gdm.h"
#include "framework/log/framework_log.h"
#include "framework/text/sys_date_time.h"
#include "framework/types/t_exception.h"
#include "support/system_installation.h"

namespace {

using namespace std::string_literals;
using system_test::SystemInstallation;

// "secretkey" under the text codec's default key, in Base64.
constexpr char kEncodedGlobalKey[] = "o4hVoKVr2Edk";

// Takes two digits per byte, so "fd8f" gives the bytes FD and 8F. A single digit left at the end
// is ignored, and a pair that does not start with a hex digit makes std::stoi throw.
std::string FromHex(const std::string& hex) {
  std::string bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }
  return bytes;
}

class SysInfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    system.ResetRegistry();
    system.RemoveDataFolders();
    // Init keeps a login name that is already in the store, so one left by an earlier test would
    // otherwise survive into this one.
    GDM::DeleteString(user_info_keys::kLoginName);
  }
  void TearDown() override {
    system.RemoveDataFolders();
    system.ResetRegistry();
  }

  // A fresh SysInfo started as a module's start routine does it.
  void RunInit() {
    info.BaseInfo.SetAppName("QvSdk");
    info.Init();
  }

  std::string Root() const { return system.root(); }

  SystemInstallation& system = SystemInstallation::Get();
  SysInfo info;
};

TEST_F(SysInfoTest, InitWritesEveryPartFromTheRegistry) {
  system.SetValue("Application", "Version", "4.1.2.3");
  system.SetValue("Application", "GlobalKey", kEncodedGlobalKey);
  system.SetValue("User", "CertLogin", "Y");
  system.SetValue("Business", "EncryptLocal", "Y");
  system.SetValue("Other", "ShowTip", "N");
  system.SetValue("Other", "IdleTime", "300");
  system.SetValue("Comm", "ZRTHost0", "QVDEV.BankHost.test:80");
  RunInit();

  TBaseInfo& base = info.BaseInfo;
  EXPECT_EQ(base.GetAppName(), "QvSdk");
  EXPECT_EQ(base.GetVersion(), "4.1.2.3");
  EXPECT_EQ(base.GetConnType(), 1);
  EXPECT_EQ(GDM::GetBool(base_info_keys::kShowTip), 0);
  EXPECT_EQ(GDM::GetBool(base_info_keys::kShowGuide), 1);
  // The registry holds seconds and the store milliseconds: 300 becomes 300000.
  EXPECT_EQ(GDM::GetInt(base_info_keys::kIdleTime), 300000);
  // The host name is matched without regard to case, so the mixed-case value set above still
  // counts.
  EXPECT_EQ(GDM::GetInt(base_info_keys::kCertSystem), 1);
  EXPECT_EQ(base.GetServerTimeDifferent(), 0);

  // The decoded key keeps its zero padding to the Base64 text's length, then the salt.
  const std::string globalKey = "secretkey\0\0\0"s + "27358062";
  // The Base64 text has 12 characters and decodes to the 9 bytes of "secretkey"; three zero bytes
  // fill it up to 12, and the 8 characters of the salt make 20. The s suffix keeps the zeros, at
  // which a plain literal would end.
  EXPECT_EQ(GDM::GetString(base_info_keys::kGlobalKey), globalKey);
  EXPECT_EQ(GDM::GetString(base_info_keys::kSymKey),
            FromHex("fd8fa3b6be2a1eb25852ad9530920ab4"
                    "8750947890966233c5b8f367a48c91197485ce07"));

  EXPECT_TRUE(info.UserInfo.GetCertLogin());
  EXPECT_EQ(info.UserInfo.GetLoginName(), "");
  EXPECT_EQ(info.UserInfo.GetStatus(), 0);
  EXPECT_EQ(info.UserInfo.GetAdmType(), ' ');
  // Starts with one record to show that GetVpAuty empties the list it is given.
  TUserInfo::RecordList modes{{{"BUSCOD", "x"}}};
  info.UserInfo.GetVpAuty(modes);
  EXPECT_TRUE(modes.empty());

  EXPECT_EQ(info.CorpInfo.GetCorpType(), 'N');
  EXPECT_EQ(info.CorpInfo.GetCorNbr(), "");
  EXPECT_FALSE(info.CorpInfo.GetMchBus());
  EXPECT_EQ(GDM::GetBool(busi_info_keys::kEncryptLocal), 1);

  TLocalFile& files = info.LocalFile;
  const std::string data = Root() + "Data\\000000000000\\";
  EXPECT_EQ(files.GetRootDir(), Root());
  EXPECT_EQ(files.GetPropDir(), Root() + "SysProp\\");
  EXPECT_EQ(files.GetDataDir(), data);
  EXPECT_EQ(files.GetSysDataDir(), Root() + "SysData\\000000000000\\");
  EXPECT_EQ(files.GetPayTempFile(), data + "Temp" + TSysDateTime().GetDate() + ".epam");
  EXPECT_TRUE(files.GetDefDataPath());
  // Without an AccountDir in the registry the four business folders all fall back to the data
  // folder, and GetDefDataPath says so.
  for (const std::string& folder :
       {files.GetAccountDir(), files.GetPayDir(), files.GetSalaryDir(), files.GetOtherDir()}) {
    EXPECT_EQ(folder, data);
  }
  // Init also creates folders on disk, checked here with forward slashes while the getters answer
  // with backslashes.
  EXPECT_TRUE(std::filesystem::is_directory(Root() + "SysData/000000000000"));
  EXPECT_TRUE(std::filesystem::is_directory(Root() + "Temp"));

  EXPECT_EQ(GDM::GetBool(local_info_keys::kRcvLmt), 0);
  EXPECT_EQ(GDM::GetBool(local_info_keys::kErrorWhenStart), 0);
  TIniPlus localInfo;
  GDM::GetIniPlus(local_info_keys::kLocalInfoData, localInfo);
  EXPECT_TRUE(localInfo.ListSectionName().empty());

  GDM::Record logConfig;
  GDM::GetProperty(kFrameworkLogConfigKey, logConfig);
  // The whole record is compared, so an additional item would fail the test too.
  EXPECT_EQ(logConfig, (GDM::Record{{"ID", "NotLogin"},
                                    {"LOGPATH", Root() + "SysData\\log.dat"},
                                    {"MAXSIZE", "2000000"},
                                    {"PASSWORD", "Tq1qJu9sLw4cCs6eOz3O"},
                                    {"TOKEEP", "0.5"}}));
}

TEST_F(SysInfoTest, AnEmptyRegistryGivesTheDefaults) {
  RunInit();
  EXPECT_EQ(info.BaseInfo.GetVersion(), "");
  // With no GlobalKey in the registry the key consists of the salt alone.
  EXPECT_EQ(GDM::GetString(base_info_keys::kGlobalKey), "27358062");
  EXPECT_EQ(GDM::GetString(base_info_keys::kSymKey),
            FromHex("63419927d979a25551561b3d41aed030"
                    "5776b8791e046cfd28a29ce95c2405225435689b"));
  EXPECT_FALSE(info.UserInfo.GetCertLogin());
  EXPECT_EQ(GDM::GetBool(busi_info_keys::kEncryptLocal), 0);
  EXPECT_EQ(GDM::GetBool(base_info_keys::kShowTip), 1);
  EXPECT_EQ(GDM::GetBool(base_info_keys::kShowGuide), 1);
  EXPECT_FALSE(info.BaseInfo.GetSimulateTab());
  EXPECT_EQ(GDM::GetBool(base_info_keys::kFlatButton), 1);
  EXPECT_EQ(GDM::GetBool(base_info_keys::kShowNotice), 1);
  EXPECT_EQ(info.BaseInfo.GetAlign(), 1);
  EXPECT_EQ(GDM::GetBool(base_info_keys::kRelease), 1);
  EXPECT_EQ(GDM::GetInt(base_info_keys::kIdleTime), 0);
  EXPECT_EQ(GDM::GetInt(base_info_keys::kCertSystem), 0);
}

// Values under Settings take the place of the built-in log password and salt. GlobalKey is absent
// here, so the global key is just the new salt.
TEST_F(SysInfoTest, TheBuiltInKeysAreSettings) {
  const std::string settings = "SOFTWARE\\ZRT\\QvSdk\\Settings";
  system.SetValue("Settings", sys_info_settings::kLogPassword, "otherLogPassword");
  system.SetValue("Settings", sys_info_settings::kGlobalKeySalt, "1234");
  RunInit();
  EXPECT_EQ(GDM::GetPropertyItem(kFrameworkLogConfigKey, "PASSWORD"), "otherLogPassword");
  EXPECT_EQ(GDM::GetString(base_info_keys::kGlobalKey), "1234");
  // The length stays at 36 bytes although the global key is now only 4 characters long.
  EXPECT_EQ(GDM::GetString(base_info_keys::kSymKey).size(), 36u);
}

struct ValueCase {
  const char* subkey;
  const char* name;
  std::optional<const char*> value;  // nullopt: not in the registry
  const char* key;
  int32_t expected;  // bools as 0 or 1
};

// Reads the key's stored value in the kind it has.
int32_t Stored(const char* key) {
  // The int store is asked first, so a key must not exist in both kinds.
  if (GDM::HasInt(key)) return GDM::GetInt(key);
  return GDM::GetBool(key);
}

// Flags compare the exact text: only "N" switches off a flag that is on by default, and only "Y"
// switches on one that is off. Debug works in reverse, its "Y" clearing kRelease. Names of
// registry values ignore case, as the certlogin row shows.
TEST_F(SysInfoTest, RegistryTextsTurnIntoStoredValues) {
  // Idle times of 1 to 59 seconds become three minutes, not one: 59 gives 180000, while 60 gives
  // 60000. Hex is accepted, 0x3C being 60. Negative values pass through, and products beyond 32
  // bits stop at the limits: 99999999 times 1000 becomes INT32_MAX. Host names must match whole,
  // so another port or a leading blank gives 0.
  const ValueCase cases[] = {
      {"Other", "IdleTime", "30", base_info_keys::kIdleTime, 180000},
      {"Other", "IdleTime", "59", base_info_keys::kIdleTime, 180000},
      {"Other", "IdleTime", "1", base_info_keys::kIdleTime, 180000},
      {"Other", "IdleTime", "60", base_info_keys::kIdleTime, 60000},
      {"Other", "IdleTime", "0x3C", base_info_keys::kIdleTime, 60000},
      {"Other", "IdleTime", "0", base_info_keys::kIdleTime, 0},
      {"Other", "IdleTime", "", base_info_keys::kIdleTime, 0},
      {"Other", "IdleTime", std::nullopt, base_info_keys::kIdleTime, 0},
      {"Other", "IdleTime", "-5", base_info_keys::kIdleTime, -5000},
      {"Other", "IdleTime", "99999999", base_info_keys::kIdleTime, INT32_MAX},
      {"Other", "IdleTime", "-99999999", base_info_keys::kIdleTime, INT32_MIN},
      {"Other", "Align", "2", base_info_keys::kAlign, 2},
      {"Other", "Align", "02", base_info_keys::kAlign, 1},
      {"Other", "Align", "3", base_info_keys::kAlign, 1},
      {"Other", "ShowTip", "n", base_info_keys::kShowTip, 1},
      {"Other", "ShowTip", "N", base_info_keys::kShowTip, 0},
      {"Other", "ShowGuide", "N", base_info_keys::kShowGuide, 0},
      {"Other", "FlatButton", "N", base_info_keys::kFlatButton, 0},
      {"Other", "ShowNotice", "N", base_info_keys::kShowNotice, 0},
      {"Other", "SimulateTab", "y", base_info_keys::kSimulateTab, 0},
      {"Other", "SimulateTab", "Y", base_info_keys::kSimulateTab, 1},
      {"Other", "Debug", "Y", base_info_keys::kRelease, 0},
      {"Other", "Debug", "y", base_info_keys::kRelease, 1},
      {"User", "CertLogin", "y", user_info_keys::kCertLogin, 0},
      {"User", "CertLogin", "Yes", user_info_keys::kCertLogin, 0},
      {"User", "CertLogin", " Y", user_info_keys::kCertLogin, 0},
      {"User", "certlogin", "Y", user_info_keys::kCertLogin, 1},
      {"Business", "EncryptLocal", "Y ", busi_info_keys::kEncryptLocal, 0},
      {"Business", "EncryptLocal", "Y", busi_info_keys::kEncryptLocal, 1},
      {"Comm", "ZRTHost0", "QVTEST.BANKHOST.TEST:80", base_info_keys::kCertSystem, 2},
      {"Comm", "ZRTHost0", "qvtest2.bankhost.test:80", base_info_keys::kCertSystem, 2},
      {"Comm", "ZRTHost0", "qvuat.bankhost.test:80", base_info_keys::kCertSystem, 2},
      {"Comm", "ZRTHost0", "qvdev.bankhost.test:8080", base_info_keys::kCertSystem, 0},
      {"Comm", "ZRTHost0", " qvdev.bankhost.test:80", base_info_keys::kCertSystem, 0},
      {"Comm", "ZRTHost0", "www.bank.example:80", base_info_keys::kCertSystem, 0},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "=" + (c.value ? *c.value : "(absent)"));
    // The same info object is initialised again for each row, so the previous row's registry value
    // must go first; otherwise the absent case would still find it.
    system.ResetRegistry();
    if (c.value) system.SetValue(c.subkey, c.name, *c.value);
    RunInit();
    EXPECT_EQ(Stored(c.key), c.expected);
  }
}

// A set AccountDir turns the fallback off for all four folders. Even the empty SalaryDir then
// stays empty instead of becoming the data folder.
TEST_F(SysInfoTest, BusinessFoldersFromTheRegistryStayWhenTheAccountFolderIsSet) {
  system.SetValue("Business", "AccountDir", "/acc/");
  system.SetValue("Business", "PayDir", "/pay/");
  system.SetValue("Business", "SalaryDir", "");
  system.SetValue("Business", "OtherDir", "/other/");
  RunInit();
  EXPECT_FALSE(info.LocalFile.GetDefDataPath());
  EXPECT_EQ(info.LocalFile.GetAccountDir(), "/acc/");
  EXPECT_EQ(info.LocalFile.GetPayDir(), "/pay/");
  EXPECT_EQ(info.LocalFile.GetSalaryDir(), "");
  EXPECT_EQ(info.LocalFile.GetOtherDir(), "/other/");
}

TEST_F(SysInfoTest, ASecondRunKeepsTheLoginNameAndResetsTheRest) {
  RunInit();
  info.UserInfo.SetLoginName("alice");
  info.UserInfo.SetStatus(1);
  info.BaseInfo.SetServerTimeDifferent(5000);
  GDM::Record logConfig;
  GDM::GetProperty(kFrameworkLogConfigKey, logConfig);
  // Changes one item and adds another, to tell a record written anew from one that is merely
  // updated.
  logConfig["ID"] = "alice";
  logConfig["EXTRA"] = "x";
  GDM::SetProperty(kFrameworkLogConfigKey, logConfig);

  // Init is called directly, since the application name from the first run is still set.
  info.Init();
  EXPECT_EQ(info.UserInfo.GetLoginName(), "alice");
  EXPECT_EQ(info.UserInfo.GetStatus(), 0);
  EXPECT_EQ(info.BaseInfo.GetServerTimeDifferent(), 0);
  GDM::GetProperty(kFrameworkLogConfigKey, logConfig);
  EXPECT_EQ(logConfig["ID"], "NotLogin");
  // EXTRA is gone from the store's record, and GetProperty has also cleared it from the local one
  // it refilled.
  EXPECT_EQ(logConfig.count("EXTRA"), 0u);
}

// Init throws when it needs the binding to decode the global key. The version and the root folder
// are written before that point and keep their values, so a failed Init leaves the store partly
// filled.
TEST_F(SysInfoTest, WithoutTheCryptoBindingInitStopsAtTheGlobalKey) {
  system.SetValue("Application", "Version", "9.9");
  info.BaseInfo.SetAppName("QvSdk");
  TQVCrypt* const crypt = g_QVCrypt;
  g_QVCrypt = nullptr;
  // Catching the exception here allows a check of its message and lets the test go on to put the
  // binding back.
  try {
    info.Init();
    ADD_FAILURE() << "no exception";
  } catch (const TException& e) {
    EXPECT_EQ(e.GetMessage(), "QVFR048");
  }
  g_QVCrypt = crypt;
  EXPECT_EQ(info.BaseInfo.GetVersion(), "9.9");
  EXPECT_EQ(info.LocalFile.GetRootDir(), Root());
}

TEST_F(SysInfoTest, PartsAreBuiltWithoutTouchingTheStore) {
  // Deleted after the fixture's own info was built, so only the object in the inner scope could
  // bring the key back, by its constructor or its destructor.
  GDM::DeleteString(corp_info_keys::kCorNbr);
  { SysInfo other; }
  EXPECT_FALSE(GDM::HasString(corp_info_keys::kCorNbr));
  // Building a SysInfo does not register it as the process-wide one. The check relies on other
  // tests leaving g_SysInfo null, as ManagerHelpersTest does in its TearDown.
  EXPECT_EQ(g_SysInfo, nullptr);
}

}  // namespace
