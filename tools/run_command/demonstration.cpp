#include "tools/run_command/demonstration.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>

#include "qvplatform/child_process.h"
#include "qvplatform/registry.h"
#include "qvplatform/text_convert.h"
#include "tools/run_command/wait_report.h"

namespace {

using namespace std::chrono_literals;

constexpr char kCurl[] = "/usr/bin/curl";

// The example request: the account list of the user.
std::string AccountListRequest(const std::string& user) {
  return "<?xml version=\"1.0\" encoding=\"GBK\"?><ZRTSDKPGK><INFO><FUNNAM>ListAccount</FUNNAM>"
         "<LGNNAM>" +
         user + "</LGNNAM><DATTYP>1</DATTYP></INFO></ZRTSDKPGK>";
}

bool SetSetting(const char* key, const char* name, const std::string& text) {
  return platform::ProcessRegistry().SetValue(platform::kHKeyLocalMachine, key,
                                              platform::RegValue::Sz(name, text)) ==
         platform::RegStatus::kOk;
}

std::string ServiceAddress(int port) { return "http://127.0.0.1:" + std::to_string(port) + "/"; }


// How long the demo bank may take to say its port on a loaded machine.
constexpr auto kBankStartLimit = 30s;
// How long a manager whose request failed is given to show that it ended.
constexpr auto kEndDuringRequest = 1s;

// The demo bank's start: in a session of its own, its output the descriptor given, and ending by
// itself once the run (run_pid) has gone.
ChildStart DemoBankStart(const RunOptions& options, int run_pid, int input, int output) {
  ChildStart start;
  start.arguments = {options.demo_bank, "--pki", options.pki_dir, "--end-with",
                     std::to_string(run_pid)};
  start.arguments.insert(start.arguments.end(), options.demo_bank_arguments.begin(),
                         options.demo_bank_arguments.end());
  start.arguments.push_back("0");
  // In a session of its own: the terminal's signals are not for it, since the manager's logouts
  // still talk to it; it stops after the manager, and ends by itself once the run has gone.
  start.group = ChildGroup::kSession;
  start.input = input;
  start.output = output;
  return start;
}

// The port of the demo bank's line "qvhostsim listening on http://127.0.0.1:PORT", once the line
// is whole; what came of it so far is kept in said.
std::string ListeningPort(int bank_output, std::string& said) {
  char buffer[256];
  ssize_t got;
  while ((got = read(bank_output, buffer, sizeof buffer)) > 0 && said.size() < 4096) {
    said.append(buffer, static_cast<size_t>(got));
  }
  const size_t line_end = said.find('\n');
  const size_t colon = said.rfind(':', line_end);
  if (line_end == std::string::npos || colon == std::string::npos) return std::string();
  const std::string port = said.substr(colon + 1, line_end - colon - 1);
  return port.find_first_not_of("0123456789") == std::string::npos ? port : std::string();
}

// Points the installation at the demo bank (its host list, plain http on loopback, no proxy);
// whether every setting was written.
bool PointAtDemoBank(const std::string& bank_address) {
  constexpr char kSettings[] = "SOFTWARE\\ZRT\\QvSdk\\Settings";
  // Plain http for the demo bank on loopback only.
  return SetSetting(kSettings, "HostListUrl",
                    "http://" + bank_address + "/QuayView/QVHOSTS2.TXT") &&
         SetSetting(kSettings, "AllowPlainHostListUrl", "1") &&
         SetSetting("SOFTWARE\\ZRT\\QvSdk\\Comm", "Proxy", "NONEPROXY");
}

// The example request's answer, posted to the manager's service.
struct ExampleAnswer {
  bool posted = false;          // curl ran and ended
  std::string answer;           // in UTF-8
  bool holds_accounts = false;  // the bank's success with the accounts' records
};

// The example request posted to the manager's service; cancel is called while it waits, and ends
// it when it gives true.
ExampleAnswer PostExampleRequest(int port, const std::function<bool()>& cancel) {
  platform::RunOptions curl;
  curl.time_limit = 40s;
  curl.cancel = cancel;
  ExampleAnswer example;
  const platform::RunResult result = platform::RunAndWait(
      kCurl,
      {"curl", "-s", "--max-time", "30", "-d", AccountListRequest(kDemoUser), ServiceAddress(port)},
      example.answer, curl);
  example.posted = result.started;
  example.answer =
      platform::ConvertText(example.answer, platform::kCodePageGbk, platform::kCodePageUtf8);
  // The bank's answer: success with the accounts' records, not the manager's error packet.
  const size_t success = example.answer.find("<RETCOD>0</RETCOD>");
  example.holds_accounts = example.posted && success != std::string::npos &&
                           example.answer.find("<ACCNBR>", success) != std::string::npos;
  return example;
}

}  // namespace




std::vector<std::string> ExampleRequestLines(const RunOptions& options, bool demo_logged_in,
                                             bool login_asked) {
  const bool demo = !options.demo_bank.empty();
  const std::string user = demo ? kDemoUser : "YOUR_LOGIN_NAME";
  const std::string address = ServiceAddress(options.port);
  const std::string stops = demo ? "the manager and the demo bank" : "the manager";
  std::vector<std::string> lines = {"Request service: " + address + " (Ctrl-C stops " + stops +
                                    ")."};
  // The answer is in GBK, as the request says; iconv shows it in UTF-8.
  if (demo_logged_in) {
    lines.push_back("The account list of the logged-in user " + user + ":");
  } else if (login_asked) {
    lines.push_back(
        "The account list of the user that --login logs in (the login name in place "
        "of " +
        user + "):");
  } else {
    lines.push_back(
        "No user is logged in. Once one is (the login command, or --login), the user's account "
        "list:");
  }
  lines.push_back("  curl -s -d '" + AccountListRequest(user) + "' " + address +
                  " | iconv -f GB18030 -t UTF-8");
  return lines;
}

DemoStep StartDemoBank(RunLoop& run, const RunOptions& options, DemoBank& bank) {
  platform::UniqueFd nothing(open("/dev/null", O_RDWR | O_CLOEXEC));
  // Its output is the line that says where it listens, once it serves everything: the port is
  // read from there, so the run keeps no file. The pipe stays open while the bank runs.
  int output_pipe[2];
  if (pipe2(output_pipe, O_CLOEXEC) != 0) {
    run.SayError(std::string(kDemoBank) + " could not start: no pipe for its output");
    return DemoStep::kFailed;
  }
  bank.output.Reset(output_pipe[0]);
  fcntl(bank.output.get(), F_SETFL, O_NONBLOCK);
  platform::UniqueFd output_end(output_pipe[1]);
  ChildStart start = DemoBankStart(options, getpid(), nothing.get(), output_end.get());
  start.kept_ignored = run.ignored_signals();
  std::string error;
  bank.child = WatchedChild(StartChild(start, error));
  output_end.Reset();
  if (!bank.child.started()) {
    run.SayError(std::string(kDemoBank) + " could not start: " + error);
    return DemoStep::kFailed;
  }
  std::string said;
  std::string port;
  const RunLoop::Outcome outcome = run.WaitFor(
      [&] {
        port = ListeningPort(bank.output.get(), said);
        return !port.empty();
      },
      bank.child, kBankStartLimit);
  if (outcome == RunLoop::Outcome::kStopped) return DemoStep::kStopped;
  if (outcome != RunLoop::Outcome::kDone) {
    run.SayWaitFailed(outcome, bank.child, {"its port to serve on", "port to serve on"},
                      kBankStartLimit);
    return DemoStep::kFailed;
  }
  const std::string address = "127.0.0.1:" + port;
  if (!PointAtDemoBank(address)) {
    run.SayError(
        "The run stops: the demo bank's settings could not be written into the registry " +
        platform::DefaultRegistryDir());
    return DemoStep::kFailed;
  }
  run.Say(std::string("Bank: the demo bank (qvhostsim) at http://") + address + "/");
  if (!options.pin_file.empty()) {
    run.Say("The test key's PIN (View > Certificate, or the certificate login of hskey01 with the "
            "password Key#2026qv) is in " +
            options.pin_file);
  }
  return DemoStep::kDone;
}

DemoStep CheckDemo(RunLoop& run, const RunOptions& options, size_t errors_before) {
  // The loop goes on while the request waits for its answer.
  const ExampleAnswer example = PostExampleRequest(options.port, [&] {
    run.Turn();
    return run.Stopping() || !run.manager().running();
  });
  if (run.Stopping()) return DemoStep::kStopped;
  const WatchedChild& manager = run.manager();
  if (!example.holds_accounts) {
    // A manager that died cut the request short: its end, reaped a moment after its socket
    // closed, is what the run says.
    run.WaitFor([] { return false; }, manager, kEndDuringRequest);
    if (run.Stopping()) return DemoStep::kStopped;
    if (!manager.running()) {
      run.SayError("QVSdkManager ended during the demo's request, with status " +
                   std::to_string(manager.status().value_or(1)) + ".");
      return DemoStep::kFailed;
    }
    if (!example.answer.empty()) run.Say(example.answer);
    run.SayError("not the bank's answer");
    return DemoStep::kFailed;
  }
  run.Say(example.answer);
  // The manager ends cleanly on TERM: any other status (a crash, a leak the address sanitizer
  // found at exit) fails the check. Its end is bounded as on every road: said after a while,
  // killed at its bound.
  run.StopManager();
  if (run.Stopping()) return DemoStep::kStopped;
  if (manager.status() != 0) {
    run.SayError("QVSdkManager exited with status " +
                 std::to_string(manager.status().value_or(1)));
    return DemoStep::kFailed;
  }
  // The demo's login and request logged no error.
  const std::vector<std::string> errors = SystemLogErrorLines(options.install_dir);
  if (errors.size() != errors_before) {
    run.SayError("QVSdkManager logged an error:");
    for (size_t i = std::min(errors_before, errors.size()); i < errors.size(); ++i) {
      run.SayError(
          platform::ConvertText(errors[i], platform::kCodePageGbk, platform::kCodePageUtf8));
    }
    return DemoStep::kFailed;
  }
  return DemoStep::kDone;
}
