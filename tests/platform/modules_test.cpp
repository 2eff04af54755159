/*
 * Follows a module from its Windows-style name through loading and binding to the last free. The
 * fixture's temporary installation is the one the process sees, so a plain name leads to a file in
 * its Bin folder. Loads of one file share a handle and are counted, and the module goes away with
 * the last matching free. After a failing call the reason is read from LastModuleError before
 * another call can replace it.
 */
#include "installation/built_paths.h"
#include "qvplatform/modules.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "qvplatform/installation.h"
#include "temp_installation.h"

namespace {

namespace fs = std::filesystem;
using platform::ModuleErrorKind;
using platform::ModuleHandle;
using IntFunction = int32_t (*)(int32_t);
using AddFunction = int32_t (*)(int32_t, int32_t);

// Each test runs in a temporary installation of its own.
class ModulesTest : public ::testing::Test {
 protected:
  // Loads a module that the test expects to load, reporting the loader's error otherwise.
  ModuleHandle MustLoad(const std::string& name) {
    ModuleHandle module = platform::LoadModule(name);
    // A failure is reported but does not end the test, so callers check the handle before using
    // it.
    EXPECT_NE(module, nullptr) << name << ": " << platform::LastModuleError().text;
    return module;
  }

  std::string BinFile(const std::string& file) const { return installation_.BinFile(file); }

  // Must stay first: the two references below are bound to what this object returns while the
  // fixture is being constructed.
  platform_test::TempInstallation installation_;
  const fs::path& root_ = installation_.root();
  const fs::path& install_ = installation_.install();
};

TEST_F(ModulesTest, BindsByOrdinalAndByName) {
  ModuleHandle module = MustLoad("QvTestOrdinals.dll");
  ASSERT_NE(module, nullptr);
  // The path shows the mapping at work: "QvTestOrdinals.dll" was asked for and
  // libQvTestOrdinals.so was loaded.
  EXPECT_EQ(platform::ModuleFilePath(module), BinFile("libQvTestOrdinals.so"));

  // The casts are unchecked, so each function type must match the exported function. Ordinal 1
  // doubles its argument, ordinal 7 negates it.
  auto twice = reinterpret_cast<IntFunction>(platform::BindByOrdinal(module, 1));
  auto negate = reinterpret_cast<IntFunction>(platform::BindByOrdinal(module, 7));
  auto add = reinterpret_cast<AddFunction>(platform::BindByName(module, "QvTestAdd"));
  ASSERT_NE(twice, nullptr);
  ASSERT_NE(negate, nullptr);
  ASSERT_NE(add, nullptr);
  EXPECT_EQ(twice(21), 42);
  EXPECT_EQ(negate(5), -5);
  EXPECT_EQ(add(2, 3), 5);
  EXPECT_EQ(platform::LastModuleError().kind, ModuleErrorKind::kNone);
  EXPECT_TRUE(platform::FreeModule(module));
}

TEST_F(ModulesTest, MissingEntriesNameTheModuleAndTheEntry) {
  ModuleHandle module = MustLoad("QvTestOrdinals.dll");
  ASSERT_NE(module, nullptr);

  // Ordinal 2 lies in the gap between 1 and 7, so a number below the highest one is no proof of an
  // entry.
  EXPECT_EQ(platform::BindByOrdinal(module, 2), nullptr);
  // Copied, so the checks below keep looking at this failure.
  platform::ModuleError error = platform::LastModuleError();
  EXPECT_EQ(error.kind, ModuleErrorKind::kMissingEntry);
  EXPECT_EQ(error.text,
            "module " + BinFile("libQvTestOrdinals.so") + " has no entry for ordinal 2");

  EXPECT_EQ(platform::BindByName(module, "QvTestSubtract"), nullptr);
  error = platform::LastModuleError();
  EXPECT_EQ(error.kind, ModuleErrorKind::kMissingEntry);
  EXPECT_EQ(error.text,
            "module " + BinFile("libQvTestOrdinals.so") + " has no entry \"QvTestSubtract\"");

  // A later success clears the error.
  EXPECT_NE(platform::BindByOrdinal(module, 1), nullptr);
  EXPECT_EQ(platform::LastModuleError().text, "");
  EXPECT_TRUE(platform::FreeModule(module));
}

// The plain module depends on the ordinal module: the dynamic linker's search of its handle finds
// the dependency's exports, which are not the plain module's own.
TEST_F(ModulesTest, EntriesOfADependencyAreNotTheModulesOwn) {
  ModuleHandle module = MustLoad("QvTestPlain.dll");
  ASSERT_NE(module, nullptr);

  EXPECT_EQ(platform::BindByOrdinal(module, 1), nullptr);
  platform::ModuleError error = platform::LastModuleError();
  EXPECT_EQ(error.kind, ModuleErrorKind::kMissingEntry);
  // The text in brackets tells a module without any ordinal entries from one that merely lacks
  // this number.
  EXPECT_EQ(error.text, "module " + BinFile("libQvTestPlain.so") +
                            " has no entry for ordinal 1 (it exports no QvProcByOrdinal)");
  // QvTestAdd exists in the dependency, so a bare dlsym on the handle would find it; the loader
  // has to check which module the address belongs to.
  EXPECT_EQ(platform::BindByName(module, "QvTestAdd"), nullptr);

  auto add = reinterpret_cast<AddFunction>(platform::BindByName(module, "QvTestPlainAdd"));
  ASSERT_NE(add, nullptr);
  EXPECT_EQ(add(40, 2), 42);
  EXPECT_TRUE(platform::FreeModule(module));
}

TEST(ModuleNames, WindowsNamesMapToLinuxFiles) {
  // A module gets "lib" in front and ".so" in place of ".dll" in any letter case, so "Bin\gdm.dll"
  // becomes "Bin/libgdm.so". A name without an extension is treated alike, while "libsqlite3.so.0"
  // and names ending in ".exe" keep their file name. A program loses just its ".exe". The bare
  // ".dll" has no stem to build on and stays.
  const struct {
    const char* name;
    const char* module_file;
    const char* program_file;
  } kCases[] = {
      {"QVCom.dll", "libQVCom.so", "QVCom.dll"},
      {"QVSDK.DLL", "libQVSDK.so", "QVSDK.DLL"},
      {"Bin\\gdm.dll", "Bin/libgdm.so", "Bin/gdm.dll"},
      {"gdm", "libgdm.so", "gdm"},
      {"libsqlite3.so.0", "libsqlite3.so.0", "libsqlite3.so.0"},
      {"/opt/qv/Bin\\QVCrypt.Dll", "/opt/qv/Bin/libQVCrypt.so", "/opt/qv/Bin/QVCrypt.Dll"},
      {"QVAs.exe", "QVAs.exe", "QVAs"},
      {"Bin\\setup.EXE", "Bin/setup.EXE", "Bin/setup"},
      {".dll", ".dll", ".dll"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(platform::ModuleFileName(c.name), c.module_file) << c.name;
    EXPECT_EQ(platform::ProgramFileName(c.name), c.program_file) << c.name;
  }
}

TEST_F(ModulesTest, NamesMatchFilesWhateverTheirLetterCase) {
  ModuleHandle upper = MustLoad("QVTESTORDINALS.DLL");
  // Mixes both separators and a wrongly cased "bin", yet has to reach the file that the bare name
  // reached.
  ModuleHandle windows_path = MustLoad(install_.string() + "/bin\\qvtestordinals.dll");
  ASSERT_NE(upper, nullptr);
  EXPECT_EQ(windows_path, upper);
  EXPECT_EQ(platform::ModuleFilePath(upper), BinFile("libQvTestOrdinals.so"));

  // Two loads, two frees; the module is then gone.
  EXPECT_TRUE(platform::FreeModule(upper));
  EXPECT_TRUE(platform::FreeModule(windows_path));
  // The count is used up, so the old handle is refused like one that was never given out.
  EXPECT_FALSE(platform::FreeModule(upper));
  EXPECT_EQ(platform::LastModuleError().kind, ModuleErrorKind::kBadHandle);
}

TEST_F(ModulesTest, MissingModuleNamesWhereItWasLookedFor) {
  EXPECT_EQ(platform::LoadModule("NoSuchModule.dll"), nullptr);
  platform::ModuleError error = platform::LastModuleError();
  EXPECT_EQ(error.kind, ModuleErrorKind::kNotFound);
  EXPECT_NE(error.text.find("module \"NoSuchModule.dll\" not found"), std::string::npos);
  EXPECT_NE(error.text.find(BinFile("libNoSuchModule.so")), std::string::npos) << error.text;

  // An empty name counts as not found and must not resolve to a folder.
  EXPECT_EQ(platform::LoadModule(""), nullptr);
  EXPECT_EQ(platform::LastModuleError().kind, ModuleErrorKind::kNotFound);

  // Without a known installation only the program's folder is searched.
  platform::SetInstallPathForTesting("");
  // The file is still in Bin, so the failure comes from the search and not from a missing file.
  EXPECT_EQ(platform::LoadModule("QvTestOrdinals.dll"), nullptr);
  EXPECT_EQ(platform::LastModuleError().kind, ModuleErrorKind::kNotFound);
}

TEST_F(ModulesTest, FilesOutsideTheInstallationAreRefused) {
  // A real, loadable module, so the refusals below rest on where the file lies.
  fs::copy_file(QV_TEST_ORDINAL_MODULE, root_ / "libOutside.so");
  // The link itself is in Bin; the check has to follow it to the file it names.
  fs::create_symlink(root_ / "libOutside.so", install_ / "Bin" / "libLinked.so");
  const std::string kNames[] = {
      QV_TEST_ORDINAL_MODULE,              // the built file, absolute
      (root_ / "libOutside.so").string(),  // absolute, beside the installation
      "..\\..\\Outside.dll",               // relative, climbing out of Bin
      "Linked.dll",                        // inside, but a link to a file outside
  };
  for (const std::string& name : kNames) {
    EXPECT_EQ(platform::LoadModule(name), nullptr) << name;
    const platform::ModuleError error = platform::LastModuleError();
    EXPECT_EQ(error.kind, ModuleErrorKind::kOutsideInstallation) << name << ": " << error.text;
    EXPECT_NE(error.text.find("module path outside the installation: "), std::string::npos);
  }

  // The installation's Plugin folder is inside.
  fs::copy_file(QV_TEST_ORDINAL_MODULE, install_ / "Plugin" / "libQvPlugin.so");
  ModuleHandle plugin = MustLoad((install_ / "Plugin" / "libQvPlugin.so").string());
  EXPECT_TRUE(platform::FreeModule(plugin));
}

TEST_F(ModulesTest, ABareNameFindsAModuleAlreadyLoadedFromElsewhere) {
  fs::copy_file(QV_TEST_ORDINAL_MODULE, install_ / "Plugin" / "libQvPlugin.so");
  EXPECT_EQ(platform::LoadModule("QvPlugin.dll"), nullptr);  // neither in Bin nor beside us
  EXPECT_EQ(platform::FindLoadedModule("QvPlugin.dll"), nullptr);

  ModuleHandle loaded = MustLoad(install_.string() + "/Plugin/libQvPlugin.so");
  ASSERT_NE(loaded, nullptr);
  // A name is matched against the end of a loaded module's path, by whole folder names and without
  // regard to letter case. "plugin\" fits and ".\" is ignored. "Bin\" is another folder, ".." is
  // not worked out, and "ugin\" is only part of a folder name.
  EXPECT_EQ(platform::FindLoadedModule("qvplugin.DLL"), loaded);
  EXPECT_EQ(platform::FindLoadedModule("plugin\\QvPlugin.dll"), loaded);
  EXPECT_EQ(platform::FindLoadedModule(".\\QvPlugin.dll"), loaded);
  EXPECT_EQ(platform::FindLoadedModule("Bin\\QvPlugin.dll"), nullptr);
  EXPECT_EQ(platform::FindLoadedModule("Bin\\..\\Plugin\\QvPlugin.dll"), nullptr);
  EXPECT_EQ(platform::FindLoadedModule("ugin\\QvPlugin.dll"), nullptr);
  // A namesake loaded later from another folder does not replace the first.
  fs::create_directories(install_ / "Data");
  fs::copy_file(QV_TEST_ORDINAL_MODULE, install_ / "Data" / "libQvPlugin.so");
  ModuleHandle namesake = MustLoad(install_.string() + "/Data/libQvPlugin.so");
  // The two files have the same contents, but a module is told apart by its file and not by what
  // is in it.
  EXPECT_NE(namesake, loaded);
  // The bare name could not be loaded before, but now it finds the loaded module and adds a second
  // load to it.
  ModuleHandle again = MustLoad("QVPLUGIN.dll");
  EXPECT_EQ(again, loaded);
  EXPECT_NE(platform::BindByOrdinal(again, 7), nullptr);

  // Two frees for the first module, one for each load. After them the bare name passes to the
  // namesake that is still loaded.
  EXPECT_TRUE(platform::FreeModule(again));
  EXPECT_TRUE(platform::FreeModule(loaded));
  EXPECT_EQ(platform::FindLoadedModule("QvPlugin.dll"), namesake);
  EXPECT_TRUE(platform::FreeModule(namesake));
  // With both modules gone, the bare name fails as it did at the start.
  EXPECT_EQ(platform::LoadModule("QvPlugin.dll"), nullptr);
}

TEST_F(ModulesTest, Sqlite3DllFallsBackToTheSystemLibrary) {
  ModuleHandle sqlite = platform::LoadModule("sqlite3.dll");
  // The system may have no SQLite library, which is no fault of the loader.
  if (sqlite == nullptr) GTEST_SKIP() << platform::LastModuleError().text;
  // rfind from position 0 matches only at the start, so this asks for an absolute path.
  EXPECT_EQ(platform::ModuleFilePath(sqlite).rfind('/', 0), 0u);
  EXPECT_NE(platform::ModuleFilePath(sqlite).find("libsqlite3.so.0"), std::string::npos);
  EXPECT_NE(platform::BindByName(sqlite, "sqlite3_libversion"), nullptr);
  EXPECT_TRUE(platform::FreeModule(sqlite));
}

TEST(Modules, HandlesNotLoadedHereAreRefused) {
  int not_a_module = 0;
  // The second handle is a valid address but no module, so the loader has to compare it with the
  // handles it gave out and not read through it.
  const ModuleHandle kBad[] = {nullptr, reinterpret_cast<ModuleHandle>(&not_a_module)};
  for (ModuleHandle bad : kBad) {
    EXPECT_FALSE(platform::FreeModule(bad));
    EXPECT_EQ(platform::LastModuleError().kind, ModuleErrorKind::kBadHandle);
    EXPECT_EQ(platform::BindByName(bad, "QvTestAdd"), nullptr);
    EXPECT_EQ(platform::LastModuleError().kind, ModuleErrorKind::kBadHandle);
    EXPECT_EQ(platform::BindByOrdinal(bad, 1), nullptr);
    EXPECT_EQ(platform::LastModuleError().kind, ModuleErrorKind::kBadHandle);
    EXPECT_EQ(platform::ModuleFilePath(bad), "");
  }
}

}  // namespace

namespace {

// A process-wide owner of a module whose destructor frees it during static teardown, as a
// module binding held in a global does.
struct ModuleFreedAtExit {
  ModuleHandle module = nullptr;
  ~ModuleFreedAtExit() {
    // Loader calls made this late need the loader's table and its error record to be usable still.
    platform::FreeModule(module);
    platform::FreeModule(module);  // the second free fails and records an error
  }
};

TEST_F(ModulesTest, AModuleCanBeFreedDuringProcessExit) {
  // The exit has to happen in a child, as it would otherwise end the test program.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Statics are destroyed in reverse order of construction. This one is constructed before the
    // load, so whatever statics the load sets up first would be destroyed before the destructor
    // here runs.
    static ModuleFreedAtExit owner;
    owner.module = platform::LoadModule("QvTestOrdinals.dll");
    // std::exit does not destroy the fixture, so the child leaves the parent's temporary
    // installation alone. Status 3 tells a failed load from a clean exit.
    std::exit(owner.module != nullptr ? 0 : 3);  // runs the static destructors
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // A crash during teardown ends the child by a signal, which fails here.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace

// The tests of one process each have an installation of their own: a module still loaded from a
// finished one is no longer found by name, so the next one's copy is loaded, while the handle
// that was kept still works until it is freed.
TEST_F(ModulesTest, ModulesOfAFinishedInstallationAreNotFoundByNameAgain) {
  ModuleHandle kept = nullptr;
  {
    platform_test::TempInstallation earlier;  // nested: the process's installation while it lives
    kept = MustLoad("QvTestOrdinals.dll");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(platform::ModuleFilePath(kept), earlier.BinFile("libQvTestOrdinals.so"));
  }
  // The end of the nested installation brings the fixture's one back.
  EXPECT_EQ(platform::InstallPath(), install_.string() + "/");
  EXPECT_EQ(platform::FindLoadedModule("QvTestOrdinals.dll"), nullptr);

  ModuleHandle current = MustLoad("QvTestOrdinals.dll");
  ASSERT_NE(current, nullptr);
  // Both handles come from the same name but from different files, so the kept module must not be
  // handed out again.
  EXPECT_NE(current, kept);
  EXPECT_EQ(platform::ModuleFilePath(current), BinFile("libQvTestOrdinals.so"));
  EXPECT_EQ(platform::FindLoadedModule("QvTestOrdinals.dll"), current);

  // Binding goes by the handle and needs no search by name, so it works for the older copy too.
  auto twice = reinterpret_cast<IntFunction>(platform::BindByOrdinal(kept, 1));
  ASSERT_NE(twice, nullptr);
  EXPECT_EQ(twice(4), 8);
  EXPECT_TRUE(platform::FreeModule(kept));
  EXPECT_TRUE(platform::FreeModule(current));
}
