// qvhostsim: the simulated bank host for manual runs and the run command's demo bank.
//   qvhostsim [--https] [--pki FOLDER] [--port-file FILE] [--reply-delay MS]
//             [--reply-delay-file FILE] [--end-with PID] [--language NAME] [port]
//             [key-expansion label]
// Serves on 127.0.0.1 (port 0 or none: a free port, printed) until SIGINT or SIGTERM. --https
// listens with the test PKI's TLS certificate for 127.0.0.1; --pki names the test PKI folder (by
// default the one of this build, tools/test_pki), whose BankRoots.pem the client must trust;
// --port-file writes the bound port to FILE once everything is served, so that a script can wait
// for it. --reply-delay holds every answer MS milliseconds (0 to 60000) before it goes out, as a
// bank at network distance answers; --reply-delay-file reads each answer's delay from FILE while
// it names one (a test slows the bank down when it chooses). --end-with ends the bank as SIGTERM
// does once the process PID has ended (the run command that started it), however that ended.
// --language writes the bank's refusals in that language: "Simplified Chinese", "Traditional
// Chinese" or "English", the names of an installation's Language value; without it, in the
// language of the installation in this user's registry (the folder QVSDK_REGISTRY_DIR names,
// which the run command sets up for the manager it starts), else in Simplified Chinese. The bank
// serves every standard transaction, what a login needs (the server list naming itself, field
// definitions, property files) and the demo accounts; its users are the test users of
// transactions/login_transactions.h, the certificate login's too
// (transactions/certificate_transactions.h).
#include <poll.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "hostsim/bank/demo_accounts.h"
#include "hostsim/bank/login_content.h"
#include "hostsim/server/host_server.h"
#include "hostsim/transactions/bank_refusals.h"
#include "hostsim/transactions/transaction_families.h"
#include "qvplatform/file_system.h"

namespace {

// The longest reply delay taken: a minute, longer than any client waits for an answer.
constexpr long kMostReplyDelayMs = 60000;

struct ProgramOptions {
  hostsim::HostOptions host;
  bool languageGiven = false;
  std::string portFile;
  pid_t endWith = 0;  // 0: no process to end with
  int port = 0;
  std::string label = "QVCom session key";
};

// A number from 0 to most as strtol reads it, up to the end of the text; nothing otherwise.
std::optional<long> ReadNumber(const std::string& text, long most) {
  char* end = nullptr;
  const long number = std::strtol(text.c_str(), &end, 10);
  if (*end != '\0' || number < 0 || number > most) return std::nullopt;
  return number;
}

std::optional<ProgramOptions> ParseArguments(int argc, char** argv) {
  ProgramOptions options;
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--https") {
      options.host.https = true;
    } else if (arg == "--pki" && hasValue) {
      options.host.pkiFolder = std::string(argv[++i]) + "/";
    } else if (arg == "--port-file" && hasValue) {
      options.portFile = argv[++i];
    } else if (arg == "--reply-delay" && hasValue) {
      const std::optional<long> delay = ReadNumber(argv[++i], kMostReplyDelayMs);
      if (!delay) return std::nullopt;
      options.host.replyDelay = std::chrono::milliseconds(*delay);
    } else if (arg == "--reply-delay-file" && hasValue) {
      options.host.replyDelayFile = argv[++i];
    } else if (arg == "--language" && hasValue) {
      const std::optional<hostsim::BankLanguage> language = hostsim::BankLanguageNamed(argv[++i]);
      if (!language) return std::nullopt;
      options.host.language = *language;
      options.languageGiven = true;
    } else if (arg == "--end-with" && hasValue) {
      const std::optional<long> pid = ReadNumber(argv[++i], 1L << 22);
      if (!pid || *pid == 0) return std::nullopt;
      options.endWith = static_cast<pid_t>(*pid);
    } else if (arg.rfind("--", 0) == 0) {
      return std::nullopt;
    } else {
      positional.push_back(arg);
    }
  }
  if (positional.size() > 2) return std::nullopt;
  if (!positional.empty()) {
    const std::optional<long> port = ReadNumber(positional[0], 65535);
    if (!port) return std::nullopt;
    options.port = static_cast<int>(*port);
  }
  if (positional.size() > 1) options.label = positional[1];
  return options;
}

// Sends this process SIGTERM once the process `pid` has ended (at once when it is gone already);
// the watch is detached and lasts as long as the process. False when it cannot be watched.
bool EndWith(pid_t pid) {
  const int watched = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  if (watched < 0) {
    if (errno != ESRCH) return false;
    kill(getpid(), SIGTERM);
    return true;
  }
  std::thread([watched] {
    pollfd ended{watched, POLLIN, 0};
    while (poll(&ended, 1, -1) < 0 && errno == EINTR) {
    }
    kill(getpid(), SIGTERM);
  }).detach();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<ProgramOptions> options = ParseArguments(argc, argv);
  if (!options) {
    std::fprintf(stderr,
                 "usage: qvhostsim [--https] [--pki FOLDER] [--port-file FILE] "
                 "[--reply-delay MS] [--reply-delay-file FILE] [--end-with PID] "
                 "[--language \"Simplified Chinese\"|\"Traditional Chinese\"|English] [port] "
                 "[key-expansion label]\n");
    return 2;
  }
  if (!options->languageGiven) {
    options->host.language = hostsim::InstallationLanguage(platform::ProcessRegistry());
  }
  // Blocked before the server's threads start, so that they inherit the mask and only sigwait
  // takes the signals.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  if (options->endWith != 0 && !EndWith(options->endWith)) {
    std::perror("qvhostsim: the process of --end-with cannot be watched");
    return 1;
  }
  try {
    hostsim::HostSim host(options->label, options->host);
    hostsim::RegisterStandardTransactions(host);
    hostsim::ServeDemoAccounts(host);
    hostsim::ServeLoginContent(host, hostsim::DemoPropertyFiles());
    const int bound = host.Start(options->port);
    if (bound < 0) {
      std::fprintf(stderr, "qvhostsim: port %d cannot be bound\n", options->port);
      return 1;
    }
    hostsim::ServeServerList(host, "QV Test Bank", "127.0.0.1:" + std::to_string(bound));
    if (!options->portFile.empty()) {
      const platform::FsStatus written =
          platform::DefaultFileSystem().WriteFile(options->portFile, std::to_string(bound) + "\n");
      if (!written.ok()) {
        std::fprintf(stderr, "qvhostsim: %s\n", written.error().c_str());
        return 1;
      }
    }
    std::printf("qvhostsim listening on %s://127.0.0.1:%d\n",
                options->host.https ? "https" : "http", bound);
    std::fflush(stdout);
    int received = 0;
    sigwait(&signals, &received);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "qvhostsim: %s\n", error.what());
    return 1;
  }
  return 0;
}
