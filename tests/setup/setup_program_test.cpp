// The program `setup` run as an operator runs it: from its own folder, headless, with a registry
// and folders of the test's own.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "installation/built_paths.h"
#include "installer_fixture.h"

namespace setup_test {
namespace {

namespace fs = std::filesystem;

// Runs the built installer as a child process in a temporary folder and judges it by its exit
// code, its standard error and the files it leaves. The fixture lays out an installer folder with
// the program and its libraries, and a registry file whose shell folders point back into the
// temporary tree. A test writes Setup.xml where it needs one, calls Run with the command line and
// looks at the results through Read. All of it lies under root_, which the destructor removes.
class SetupProgram : public ::testing::Test {
 protected:
  SetupProgram() {
    // mkdtemp writes the final name over the six X's, so the pattern has to be a writable array.
    char pattern[] = "/tmp/qv-setup-XXXXXX";
    root_ = mkdtemp(pattern);
    installer_ = root_ + "/installer";
    fs::create_directories(installer_ + "/Bin");
    fs::create_directories(root_ + "/reg");
    fs::copy_file(QV_SETUP_PROGRAM, installer_ + "/setup");
    fs::copy_file(QV_PLATFORM_MODULE, installer_ + "/Bin/libQVPlatform.so");
    fs::copy_file(QV_VCL_LIBRARY, installer_ + "/Bin/libvcl.so");
    fs::copy_file(QV_QVCRYPT_MODULE, installer_ + "/Bin/libQVCrypt.so");
    // The shell's folders, so that no shortcut reaches the machine's own menus.
    Write(root_ + "/reg/machine.reg",
          "[SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders]\n"
          "Common Desktop=sz:" +
              root_ + "/desktop\nCommon Programs=sz:" + root_ + "/menu\n");
    // The folder gets mode 0700 and the file below 0600, whatever umask the tests run with.
    fs::permissions(root_ + "/reg", fs::perms::owner_all);
    fs::permissions(root_ + "/reg/machine.reg", fs::perms::owner_read | fs::perms::owner_write);
  }
  ~SetupProgram() override { fs::remove_all(root_); }

  static void Write(const std::string& path, const std::string& content) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << content;
  }
  // A file that cannot be opened reads as "<missing>", so a check can tell an absent file from an
  // empty one.
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "<missing>";
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Runs the installer in its folder; its exit code, its standard error in `output`.
  int Run(const std::vector<std::string>& arguments, std::string& output) {
    const std::string log = root_ + "/stderr.txt";
    // Working folder and environment change after the fork, in the child alone; the test process
    // keeps its own.
    const pid_t child = fork();
    if (child == 0) {
      if (chdir(installer_.c_str()) != 0) _exit(127);
      setenv("QVSDK_REGISTRY_DIR", (root_ + "/reg").c_str(), 1);
      setenv("XDG_RUNTIME_DIR", root_.c_str(), 1);
      setenv("HOME", root_.c_str(), 1);
      // The road without windows, whatever display the tests run beside.
      for (const char* display : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) unsetenv(display);
      // With a file instead of a pipe the parent can wait first and read afterwards, with no full
      // pipe to block the child.
      freopen(log.c_str(), "w", stderr);
      std::vector<char*> argv{const_cast<char*>("setup")};
      for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
      // execv finds the end of the arguments by this null pointer.
      argv.push_back(nullptr);
      execv((installer_ + "/setup").c_str(), argv.data());
      _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    output = Read(log);
    // A child ended by a signal has no exit code and gives -1, which no test here expects.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string root_, installer_;
};

TEST_F(SetupProgram, InstallsFromSetupXmlToTheEnd) {
  std::string xml = kSetupXmlTemplate;
  // The first '@' of the shared template is cut out. A template without one would make replace
  // throw, since find then gives npos.
  xml.replace(xml.find('@'), 1, "");
  Write(installer_ + "/Setup.xml", xml);
  Write(installer_ + "/Protect/p.dat", "secret");
  Write(installer_ + "/ReadMe.txt", "read me");
  std::string output;
  ASSERT_EQ(Run({"--language", "ENG", "--folder", root_ + "/target"}, output), 0) << output;

  const std::string target = root_ + "/target/";
  EXPECT_EQ(Read(target + "ReadMe.txt"), "read me");
  EXPECT_EQ(Read(target + "Bin/libQVCrypt.so"), Read(installer_ + "/Bin/libQVCrypt.so"));
  // Six bytes go in and ten come out: a file under Protect is not copied as it stands.
  EXPECT_EQ(Read(target + "Protect/p.dat").size(), 10u);
  EXPECT_EQ(Read(target + "setup"), "<missing>");
  EXPECT_EQ(Read(target + "Setup.xml"), "<missing>");
  EXPECT_NE(Read(target + "Uninstall.un"), "<missing>");
  EXPECT_TRUE(fs::exists(root_ + "/desktop/QvSdk Manager.desktop"));
  EXPECT_TRUE(fs::exists(root_ + "/menu/QvSdk/Manager.desktop"));
  const std::string registry = Read(root_ + "/reg/machine.reg");
  EXPECT_NE(registry.find("InstallPath=sz:" + target), std::string::npos) << registry;
  // The installer's folder keeps its template and an expanded Setup.xml.
  EXPECT_EQ(Read(installer_ + "/Setup.xml").find("_$InstallingPath"), std::string::npos);
  EXPECT_NE(Read(installer_ + "/Setup.bak").find("_$InstallingPath"), std::string::npos);
}

TEST_F(SetupProgram, StopsWithAMessageWhenSetupXmlIsMissingOrTheLanguageUnknown) {
  std::string output;
  EXPECT_EQ(Run({}, output), 1);
  EXPECT_NE(output.find("The Setup Program was Damage"), std::string::npos) << output;

  std::string xml = kSetupXmlTemplate;
  xml.replace(xml.find('@'), 1, "");
  Write(installer_ + "/Setup.xml", xml);
  EXPECT_EQ(Run({"--console", "--language", "CHS"}, output), 1);
  EXPECT_NE(output.find("no section for the language CHS"), std::string::npos) << output;

  // A wrong command line exits with 2, apart from the 1 of a start-up that failed.
  EXPECT_EQ(Run({"--bogus"}, output), 2);
  EXPECT_NE(output.find("usage: setup"), std::string::npos) << output;
}

}  // namespace
}  // namespace setup_test
