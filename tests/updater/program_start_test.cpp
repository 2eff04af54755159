/*
 * Checks the updater's start-up at two levels. In the first, ParseCommandLine, CountInstances and
 * RunProgram run inside the test process against a fake host and probe, which supply the running
 * program names, the bank's answers and the machine facts and record what was posted or started.
 * In the second, the built program is spawned in a temporary installation and talks to a local
 * HTTPS bank server and a local download server. Both levels follow the same order: usable
 * arguments, then the update, then the report, which is left out when a new version was started.
 */
#include "updater/program_start.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <stdexcept>

#include "framework/types/base64.h"
#include "framework/types/t_exception.h"
#include "installation/recorded_arguments.h"
#include "installation/test_installation.h"
#include "qvplatform/file_system.h"
#include "support/local_http_server.h"
#include "support/test_keys.h"
#include "updater/http_post.h"
#include "updater/marker_file.h"
#include "updater/updater_host.h"
#include "updater_test_host.h"

// POSIX leaves this declaration to the program. It must stay outside the namespaces, where it
// would name a different variable.
extern char** environ;

namespace updater {
namespace {

using Args = std::vector<std::string>;

// A probe that answers fixed facts, or raises when asked to.
class FixedProbe : public EnvironmentProbe {
 public:
  std::string GetOSDescription() override {
    // Only this call raises, which is enough to break off the gathering of facts for the report.
    if (raise_) throw TException("probe failed");
    return "Linux(build 6.1)";
  }
  std::optional<std::string> GetLocalAddress(std::string* hostName) override {
    *hostName = "teller-7";
    return "10.1.2.3";
  }
  std::string GetFirstMacAddress() override { return "0A1B2C3D4E5F"; }
  std::string ScreenSize() override { return "1920X1080"; }
  bool raise_ = false;
};

class ProgramStartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // One "QVAs" is the run itself; a second one would make RunProgram stop before it contacts the
    // bank.
    host_.running_ = {"QVAs", "bash"};
    // The function reads raiseInUpdate_ when it is called, so a test can set the flag after SetUp.
    host_.bank_ = [this](const std::string& body) -> std::optional<std::string> {
      if (body.starts_with("Cmd=2308&PRDINF=QVTOLVER")) {
        if (raiseInUpdate_) throw TException("update failed");  // the framework's exception
        return "1.0.0.0C";
      }
      return "OK.";
    };
  }
  void Write(const std::string& name, const std::string& text) {
    ASSERT_TRUE(platform::DefaultFileSystem().WriteFile(host_.programFolder_ + name, text).ok());
  }
  std::string Read(const std::string& name) {
    std::string text;
    if (!platform::DefaultFileSystem().ReadFile(host_.programFolder_ + name, &text).ok())
      return "<none>";
    return text;
  }
  int Reports() {
    int count = 0;
    // Each post that contains "QVTOLUPD" adds one; version and digest queries do not count.
    for (const std::string& post : host_.posts_)
      count += post.find("QVTOLUPD") != std::string::npos;
    return count;
  }

  qvtest::TestInstallation installation_{qvtest::InstallationPlan().Folders({"SysData"})};
  // Members are built in the order of their declaration, so the installation must stay above the
  // host that is constructed from it.
  updater_test::TestHost host_{installation_};
  FixedProbe probe_;
  bool raiseInUpdate_ = false;
};

TEST_F(ProgramStartTest, ThreeOrFourArgumentsAreUsable) {
  struct Case {
    Args arguments;
    RunMode mode;
    const char* caller;
  };
  // The program's own name is the first element, so a usable list has four or five: three values
  // and an optional caller name. Six elements are refused even though the first five would do, and
  // an empty list must be refused without reading an element.
  const Case cases[] = {
      {{"QVAs", "T", "U"}, kUnusableCommandLine, ""},
      {{"QVAs", "T", "U", "C"}, kNormalStart, ""},
      {{"QVAs", "T", "U", "C", "Other.exe"}, kNormalStart, "Other.exe"},
      {{"QVAs", "T", "U", "C", "QVSdkManager.exe", "x"}, kUnusableCommandLine, ""},
      {{}, kUnusableCommandLine, ""},
  };
  for (const Case& c : cases) {
    RunArguments run;
    EXPECT_EQ(ParseCommandLine(host_, c.arguments, &run), c.mode) << c.arguments.size();
    if (c.mode == kUnusableCommandLine) continue;
    EXPECT_EQ(run.userToken, "T");
    EXPECT_EQ(run.userNumber, "U");
    EXPECT_EQ(run.corporationNumber, "C");
    EXPECT_EQ(run.callerName, c.caller);
  }
  // The unusable command line ends the run with -1 before anything is posted.
  EXPECT_EQ(RunProgram(host_, probe_, {"QVAs", "T", "U"}), -1);
  EXPECT_TRUE(host_.posts_.empty());
}

TEST_F(ProgramStartTest, TheDownloadedCopyTakesTheInstalledNameAfterReadingItsVersion) {
  std::string program;
  ASSERT_TRUE(platform::DefaultFileSystem().ReadFile(QV_QVAS_PROGRAM, &program).ok());
  Write("QVAs", "old program");
  Write("QVAs01", program);
  // The host now names the downloaded copy as the running program, which makes the same kind of
  // argument list a downloaded start.
  host_.programFile_ = "QVAs01";
  RunArguments run;
  EXPECT_EQ(ParseCommandLine(host_, {"QVAs01", "T", "U", "C"}, &run), kDownloadedStart);
  EXPECT_EQ(run.ownVersion, "1.0.0.0");
  // The copy is moved, not duplicated: "QVAs01" is gone and "QVAs" holds its bytes in place of the
  // old program.
  EXPECT_EQ(Read("QVAs01"), "<none>");
  EXPECT_EQ(Read("QVAs"), program);

  // A folder named like the downloaded copy does not make a run of "QVAs" one: the installed
  // program, which Linux would let a run delete, stays.
  host_.programFolder_ = installation_.NewFolder("QVAs01.exe");
  host_.programFile_ = "QVAs";
  Write("QVAs", "installed");
  Write("QVAs01", "partial download");
  // The first argument carries the full path, including the misleading folder name. If the folder
  // were matched too, "partial download" would replace "installed".
  EXPECT_EQ(ParseCommandLine(host_, {host_.programFolder_ + "QVAs", "T", "U", "C"}, &run),
            kNormalStart);
  EXPECT_EQ(Read("QVAs"), "installed");
}

TEST_F(ProgramStartTest, OnlyOneInstalledCopyRuns) {
  struct Case {
    std::vector<std::string> running;
    int count;
  };
  // Names are compared whole and with case: "qvas" and "QVAs.exe" do not count. "QVAs01" does not
  // count either, so the downloaded copy can run beside one installed program.
  const Case cases[] = {
      {{"QVAs"}, 1},
      {{"QVAs", "QVAs"}, 2},
      {{"QVAs", "QVAs01"}, 1},
      {{"qvas", "QVAs.exe", "QVAs"}, 1},
      {{}, 0},
  };
  for (const Case& c : cases) {
    host_.running_ = c.running;
    EXPECT_EQ(CountInstances(host_), c.count) << c.running.size();
  }
  // Two instances stop the run with -1, and the bank hears nothing.
  host_.running_ = {"QVAs", "QVAs"};
  EXPECT_EQ(RunProgram(host_, probe_, {"QVAs", "T", "U", "C"}), -1);
  EXPECT_TRUE(host_.posts_.empty());
}

// Only processes of this program's own file are listed as its instances: another program (here
// a copy of sleep under a name of its own) is not, whatever its name. The test program's other
// processes that ctest runs beside this one may be listed too, so only membership is checked.
TEST(RunningProgramNamesTest, ListsOnlyProcessesOfThisProgramFile) {
  qvtest::TestInstallation installation;
  SystemUpdaterHost host;
  std::string ownName;
  ASSERT_TRUE(platform::DefaultFileSystem().ReadFile("/proc/self/comm", &ownName).ok());
  // The kernel ends this text with a line break, which is not part of the name.
  if (!ownName.empty() && ownName.back() == '\n') ownName.pop_back();
  // Linux keeps at most 15 characters of a process name. These 11 fit, so a wrongly listed child
  // would appear under the very name searched for below.
  const std::string other = installation.NewFolder("other") + "qvprobecopy";
  std::string sleeper;
  ASSERT_TRUE(platform::DefaultFileSystem().ReadFile("/bin/sleep", &sleeper).ok());
  ASSERT_TRUE(platform::DefaultFileSystem().WriteFile(other, sleeper).ok());
  ASSERT_EQ(::chmod(other.c_str(), 0700), 0);
  std::vector<std::string> argv{other, "30"};
  // posix_spawn needs a list of writable pointers that ends with a null. They point into the
  // strings of argv, which must stay alive and unchanged until the call returns.
  std::vector<char*> argp{argv[0].data(), argv[1].data(), nullptr};
  pid_t child = 0;
  ASSERT_EQ(posix_spawn(&child, other.c_str(), nullptr, nullptr, argp.data(), environ), 0);
  // The child runs the copy once its executable is the copy (before, it is this program). The
  // bound only keeps a start that never comes from hanging the test.
  const std::string childExe = "/proc/" + std::to_string(child) + "/exe";
  bool started = false;
  for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
       !started && std::chrono::steady_clock::now() < until;) {
    // With an error code the call does not throw: while the link cannot be read it returns an
    // empty path, which differs from the copy's path, and the loop tries again after 10 ms.
    std::error_code error;
    started = std::filesystem::read_symlink(childExe, error) == other;
    if (!started) ::usleep(10000);
  }
  // The names are taken while the child is still alive; after the kill its absence from the list
  // would prove nothing.
  const std::vector<std::string> names = host.RunningProgramNames();
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  // A failed ASSERT leaves the test at once, so this one waits until the child has been killed and
  // reaped.
  ASSERT_TRUE(started);
  EXPECT_NE(std::find(names.begin(), names.end(), ownName), names.end());
  EXPECT_EQ(std::find(names.begin(), names.end(), "qvprobecopy"), names.end());
}

TEST_F(ProgramStartTest, TheReportFollowsTheUpdateWhateverTheUpdateDid) {
  raiseInUpdate_ = true;
  // The exception raised during the update does not reach the result: the run still returns 0 and
  // sends its report.
  EXPECT_EQ(RunProgram(host_, probe_, {"QVAs", "T", "U", "C", "QVSdkManager.exe"}), 0);
  EXPECT_EQ(Reports(), 1);
  ASSERT_FALSE(host_.posts_.empty());
  // The search text includes the field that follows, so it matches only if the value of DATTYP is
  // empty.
  EXPECT_NE(host_.posts_.back().find("&DATTYP=&USRTKN=T&"), std::string::npos)
      << host_.posts_.back();  // this test program has no version resource

  // A raising probe is treated differently from a raising update: the run ends with -1 and the
  // count of reports stays at one.
  probe_.raise_ = true;
  EXPECT_EQ(RunProgram(host_, probe_, {"QVAs", "T", "U2", "C", "QVSdkManager.exe"}), -1);
  EXPECT_EQ(Reports(), 1);
}

TEST_F(ProgramStartTest, AStartedNewVersionEndsTheRunBeforeTheReport) {
  // The answers offer a newer version and the digest of the bytes that the Download override below
  // writes. The two must be changed together, since the download is checked before it is started.
  host_.bank_ = [](const std::string& body) -> std::optional<std::string> {
    if (body.starts_with("Cmd=2308&PRDINF=QVTOLVER")) return "9.0.0.0C";
    if (body.starts_with("Cmd=2308&PRDINF=QVTOLSHA")) return Sha256Hex("");
    return "OK.";
  };
  // Replaces only the download, so no network is needed; the rest of the host, with its records of
  // posts and starts, is inherited.
  struct Host : updater_test::TestHost {
    using TestHost::TestHost;
    bool Download(const std::string&, const std::string& path, std::string*) override {
      return Files().WriteFile(path, "", 0600).ok();
    }
  } host(installation_);
  // SetUp filled only the fixture's own host_, so this second host needs its bank and its running
  // programs set separately.
  host.bank_ = host_.bank_;
  host.running_ = {"QVAs"};
  EXPECT_EQ(RunProgram(host, probe_, {"QVAs", "T", "U", "C"}), 0);
  EXPECT_EQ(host.started_.size(), 1u);
  for (const std::string& post : host.posts_) EXPECT_EQ(post.find("QVTOLUPD"), std::string::npos);
}

// The built program in a temporary installation, against a local bank server over HTTPS and a
// local download server, run as the manager runs it.
class ProgramRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto key = comm_test::MakeRsaKey(2048);
    const std::string certificate = comm_test::LoopbackCertificatePem(key.get());
    bank_ = std::make_unique<comm_test::LocalHttpServer>(certificate,
                                                         comm_test::PrivateKeyPem(key.get()));
    bank_->Server().Post("/QV4Servlet/QVServer",
                         [this](const httplib::Request& req, httplib::Response& res) {
                           // The server handles requests on threads of its own while the test
                           // thread reads bodies_, so both sides take the lock.
                           std::lock_guard lock(mutex_);
                           bodies_.push_back(req.body);
                           if (req.body.find("QVTOLVER") != std::string::npos) {
                             res.set_content(version_, "text/plain");
                           } else if (req.body.find("QVTOLSHA") != std::string::npos) {
                             res.set_content(Sha256Hex(script_), "text/plain");
                           } else {
                             res.set_content("RESULT=OK.", "text/plain");
                           }
                         });
    downloads_.Server().Get("/download/QV/QVAs/Common/QVAs-9.0.0.0.exe",
                            [this](const httplib::Request&, httplib::Response& res) {
                              res.set_content(script_, "application/octet-stream");
                            });
    bank_->WaitForSlowClients();
    downloads_.WaitForSlowClients();
    // The servers choose their ports when they start, so they must be running before the settings
    // with those ports are written.
    const std::string bankPort = bank_->Start();
    const std::string downloadPort = downloads_.Start();
    installation_.Install({QV_QVAS_PROGRAM, "Bin/QVAs"});
    installation_.Install({QV_PLATFORM_LIBRARY, "Bin/libQVPlatform.so"});
    ASSERT_TRUE(platform::DefaultFileSystem()
                    .WriteFile(installation_.File("Bin/BankRoots.pem"), certificate)
                    .ok());
    installation_.SetApplicationValue("InstallPath", installation_.install());
    const std::string settings(platform::kSettingsKey);
    installation_.SetValue(platform::kHKeyLocalMachine, settings, "UpdaterServerHost", "127.0.0.1");
    installation_.SetValue(platform::kHKeyLocalMachine, settings, "UpdaterServerPort", bankPort);
    installation_.SetValue(platform::kHKeyLocalMachine, settings, "UpdaterDownloadAddress",
                           "http://127.0.0.1:" + downloadPort + "/download/QV/QVAs/");
    // Each request's time-out (5 s by default) is the program's own, not what this test checks: on
    // a busy machine the sanitized program's HTTPS request to the local bank took longer, and its
    // download or report was given up (the servers wait for it likewise).
    installation_.SetValue(platform::kHKeyLocalMachine, settings, kUpdaterHttpTimeoutSetting,
                           "300000");
    // The script is both the download body and the source of the digest. The handlers read it at
    // request time, so setting it after the servers have started is early enough: no program has
    // been spawned yet.
    script_ = qvtest::ArgumentRecorderScript(installation_.File("started.txt"));
  }

  // Spawns the installed program and waits for its end. The results -100 (not started) and -200
  // (ended by a signal) lie outside 0 to 255 and so cannot be mistaken for an exit status.
  int Run(const Args& arguments) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
      const std::string_view text(*entry);
      // The two directory variables are dropped because they are set anew below, and a duplicate
      // would leave it open which value the child reads. Variables such as http_proxy are dropped
      // so that requests to the local servers are not sent through a proxy.
      if (!text.starts_with("QVSDK_REGISTRY_DIR=") && !text.starts_with("XDG_DATA_HOME=") &&
          text.find("_proxy=") == std::string_view::npos) {
        environment.emplace_back(text);
      }
    }
    environment.push_back("QVSDK_REGISTRY_DIR=" + installation_.root() + "reg");
    environment.push_back("XDG_DATA_HOME=" + installation_.NewFolder("data"));
    std::vector<char*> envp;
    // The pointers are collected only once the list is complete: a later push_back could move the
    // strings and leave earlier pointers dangling.
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    const std::string program = installation_.File("Bin/QVAs");
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> argp;
    for (std::string& argument : argv) argp.push_back(argument.data());
    argp.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, program.c_str(), nullptr, nullptr, argp.data(), envp.data()) != 0)
      return -100;
    int status = 0;
    waitpid(child, &status, 0);
    // Only the low eight bits of a result survive as the exit status, so a run that returns -1
    // shows up here as 255.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -200;
  }

  std::string Read(const std::string& relative) {
    std::string text;
    if (!platform::DefaultFileSystem().ReadFile(installation_.File(relative), &text).ok())
      return "<none>";
    return text;
  }
  size_t Reports() {
    std::lock_guard lock(mutex_);
    size_t count = 0;
    for (const std::string& body : bodies_) count += body.find("QVTOLUPD") != std::string::npos;
    return count;
  }

  qvtest::TestInstallation installation_{qvtest::InstallationPlan().SystemFolders()};
  std::unique_ptr<comm_test::LocalHttpServer> bank_;
  comm_test::LocalHttpServer downloads_;
  std::mutex mutex_;
  std::vector<std::string> bodies_;
  std::string version_ = "9.0.0.0C";
  std::string script_;
};

TEST_F(ProgramRunTest, UpdatesItselfOnceADayThenReportsOnce) {
  // The path of the program is added by Run, so these are two real arguments, one too few.
  EXPECT_EQ(Run({"T", "U"}), 255);
  EXPECT_EQ(Run({"TOKEN", "U001", "C042", "QVSdkManager.exe"}), 0);
  // The checked download was started as the new version with the same arguments, once. It runs on
  // after this run's end: its record is waited for.
  EXPECT_EQ(qvtest::WaitForRecord(installation_.File("started.txt")),
            "TOKEN\nU001\nC042\nQVSdkManager.exe\n");
  // The started copy is a recording script, not the updater, so it does not take over the
  // installed name. "Bin/QVAs" stays the real program for the runs below.
  EXPECT_EQ(Read("Bin/QVAs01"), script_);
  EXPECT_EQ(Reports(), 0u);

  // The same day: no version query, one report, then nothing new to report.
  EXPECT_EQ(Run({"TOKEN", "U001", "C042", "QVSdkManager.exe"}), 0);
  EXPECT_EQ(Reports(), 1u);
  EXPECT_EQ(Run({"TOKEN", "U001", "C042", "QVSdkManager.exe"}), 0);
  EXPECT_EQ(Reports(), 1u);
  // The lock is taken only after the last call of Reports, which locks the same mutex; std::mutex
  // is not recursive, so holding it earlier would block the test for good.
  std::lock_guard lock(mutex_);
  EXPECT_EQ(bodies_.size(), 3u);  // version query, digest query, one report
}

}  // namespace
}  // namespace updater
