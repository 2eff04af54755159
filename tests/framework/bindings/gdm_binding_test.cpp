// The store binding GDM: loading and binding by ordinal, its hard failures, and the typed
// wrappers' conversions and failures against the real libgdm.so.
#include <gtest/gtest.h>

#include <functional>

#include "framework/bindings/gdm.h"
#include "framework/types/t_exception.h"
#include "store/gdm_installation.h"
#include "store/store_calls.h"

namespace {

using gdm_test::GdmInstallation;
using gdm_test::ThrownText;

// Checks the GDM binding on two levels: how it comes to hold a library, and what its typed
// wrappers make of the store's answers. The loading tests begin and end without a process-wide
// instance, because later calls reuse the one that exists and one test's library would otherwise
// answer the next. The wrapper tests use the shared store fixture, write through a setter and read
// back, in places into an already filled variable to show that old content goes.
class GdmLoadingTest : public ::testing::Test {
 protected:
  void SetUp() override { GDM::ReleaseInstanceForTesting(); }
  void TearDown() override { GDM::ReleaseInstanceForTesting(); }
};

TEST_F(GdmLoadingTest, AMissingRequiredOrdinalRefusesAndFreesTheLibrary) {
  GdmInstallation installation;
  const std::string file = installation.File(gdm_test::kMissingDouble);
  platform::ModuleHandle module = platform::LoadModule(file);
  ASSERT_NE(module, nullptr);
  // The constructor throws, so no destructor runs to give the library back. The look-up below
  // shows that the failing constructor freed it, and the test must not free it again.
  EXPECT_EQ(ThrownText([&] { GDM binding(module, true); }), "QVFR039");
  EXPECT_EQ(platform::FindLoadedModule(file), nullptr);
}

TEST_F(GdmLoadingTest, TheOptionalOrdinalsMayBeMissing) {
  GdmInstallation installation;
  platform::ModuleHandle module =
      platform::LoadModule(installation.File(gdm_test::kOptionalDouble));
  ASSERT_NE(module, nullptr);
  // With false the library stays with the caller: it is still loaded once the binding has gone, so
  // the test's own FreeModule succeeds.
  EXPECT_NO_THROW({ GDM binding(module, false); });
  EXPECT_TRUE(platform::FreeModule(module));
}

TEST_F(GdmLoadingTest, NoLibraryNoInstance) {
  GdmInstallation installation(/*withStore=*/false);
  EXPECT_EQ(ThrownText([] { GDM::GetInstance(); }), "Load GDMNew DLL failed!");
  EXPECT_EQ(ThrownText([] { GDM::HasDataContainer(); }), "QVFR049");
  std::string result;
  std::string error;
  // Unlike the two calls above, a plug-in call does not throw here: it returns -1 and puts the
  // message id in the error text.
  EXPECT_EQ(GDM::CallPluginFunction("Echo", "a", "b", result, error), -1);
  EXPECT_EQ(error, "QVFR049");
}

TEST_F(GdmLoadingTest, LoadInstanceUsesTheApplicationsInstallationFolder) {
  GdmInstallation installation;  // its registry is the process's
  platform::RegKey key;
  ASSERT_EQ(platform::RegKey::Create(platform::kHKeyLocalMachine,
                                     "SOFTWARE\\ZRT\\TestApp\\Application", &key),
            platform::RegStatus::kOk);
  ASSERT_EQ(key.WriteString("InstallPath", installation.install().string() + "/"),
            platform::RegStatus::kOk);
  GDM& instance = GDM::LoadInstance("TestApp");
  EXPECT_EQ(platform::ModuleFilePath(instance.module()), installation.File("Bin/libgdm.so"));
  // Once an instance exists, a call with another application name gets that same instance and
  // loads nothing new.
  EXPECT_EQ(&GDM::LoadInstance("Other"), &instance);
  EXPECT_EQ(&GDM::GetInstance(), &instance);
  EXPECT_TRUE(GDM::HasDataContainer());
  EXPECT_EQ(GDM::GetHandle("SYS:BASEDLL:GDM"), reinterpret_cast<uintptr_t>(instance.module()));
}

using GdmWrappersTest = gdm_test::GdmFixture;

TEST_F(GdmWrappersTest, GettersOfAnAbsentKeyRaiseTheStoresText) {
  const std::vector<std::function<void()>> getters = {
      [] { GDM::GetInt("absent"); },
      [] { GDM::GetBool("absent"); },
      [] { GDM::GetString("absent"); },
      [] { GDM::GetHandle("absent"); },
      [] {
        GDM::Record record;
        GDM::GetProperty("absent", record);
      },
      [] {
        QVPropertyVector table;
        GDM::GetPropertyList(QVString("absent"), table);
      },
      [] {
        GDM::RecordList records;
        GDM::GetPropertyList(std::string("absent"), records);
      },
      [] {
        TIni ini;
        GDM::GetIni("absent", ini);
      },
      [] {
        std::string text;
        GDM::GetIniPlusText("absent", text);
      },
      [] {
        TIniPlus table;
        GDM::GetIniPlus("absent", table);
      },
  };
  for (size_t i = 0; i < getters.size(); ++i) {
    // A getter that returned a default instead of throwing would fail here. The index tells which
    // one, since the lambdas have no name to print.
    EXPECT_EQ(ThrownText(getters[i]), "GDMGDMD01 key is not exist.key=absent") << "getter " << i;
  }
}

TEST_F(GdmWrappersTest, LookUpsInsideValuesReadAbsentNamesAsEmpty) {
  EXPECT_EQ(GDM::GetPropertyItem("none", "F"), "");
  EXPECT_EQ(GDM::GetIniProperty("none", "S", "k"), "");
  EXPECT_EQ(GDM::GetIniKey("none", "S", "v"), "");
  // An absent value lists as one empty name, not as an empty list, so the size is no count of
  // keys.
  EXPECT_EQ(GDM::ListIniKey("none", "S"), std::vector<std::string>{""});
  // The stale record shows that the output is emptied even when nothing is found.
  GDM::RecordList records{{{"stale", "1"}}};
  GDM::GetIniPlusSection("none", "S", records);
  EXPECT_TRUE(records.empty());
}

TEST_F(GdmWrappersTest, AnEmptySectionEmptiesBothRecordForms) {
  TIni ini;
  ini.WriteProperty("S", "b", " 2 ");
  ini.WriteProperty("S", "a", "1");
  GDM::SetIni("I", ini);
  QVProperty record;
  GDM::GetIniSectionAsProperty(QVString("I"), QVString("S"), record);
  EXPECT_EQ(record.size(), 2u);
  // The value was written with a blank on either side and reads back without them.
  EXPECT_EQ(record.GetValue("b"), "2");
  GDM::GetIniSectionAsProperty(QVString("I"), QVString("Empty"), record);
  EXPECT_TRUE(record.empty());
  GDM::Record plain{{"stale", "x"}};
  GDM::GetIniSectionAsProperty(std::string("I"), std::string("Empty"), plain);
  EXPECT_TRUE(plain.empty());
}

TEST_F(GdmWrappersTest, StructuredValuesRoundTrip) {
  GDM::SetProperty("P", {{"B", "x\r\ny"}, {"A", "1"}});
  GDM::Record record;
  GDM::GetProperty("P", record);
  EXPECT_EQ(record, (GDM::Record{{"A", "1"}, {"B", "x\r\ny"}}));

  GDM::SetPropertyList("L", {{{"A", "1"}}, {{"A", "2"}, {"B", "3"}}});
  QVPropertyVector table;
  GDM::GetPropertyList(QVString("L"), table);
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table[1].GetValue("B"), "3");

  TIni ini;
  ini.WriteProperty("S", "k", "v");
  GDM::SetIni("I", ini);
  TIni back;
  back.WriteProperty("old", "x", "y");
  GDM::GetIni("I", back);
  // The section named old is gone: GetIni replaces the target's content and does not merge into
  // it.
  EXPECT_EQ(back.ToString(), "[S]\r\nk=v\r\n");
  EXPECT_EQ(GDM::ListIniKey("I", "S"), std::vector<std::string>{"k"});

  TIniPlus plus;
  // With -1 as the last argument each put opens a record of its own, so the two puts of A give the
  // records A=1 and A=2, not one overwritten field.
  plus.PutField("S", "A", "1", -1);
  plus.PutField("S", "A", "2", -1);
  GDM::SetIniPlus("X", plus);
  TIniPlus plusBack;
  GDM::GetIniPlus("X", plusBack);
  EXPECT_EQ(plusBack.ToStream(), plus.ToStream());
  GDM::RecordList records;
  GDM::GetIniPlusSection("X", "S", records);
  EXPECT_EQ(records, (GDM::RecordList{{{"A", "1"}}, {{"A", "2"}}}));
}

}  // namespace
