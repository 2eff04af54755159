#include "tools/run_command/demonstration.h"

#include <unistd.h>

#include <chrono>

#include "qvplatform/child_process.h"
#include "qvplatform/registry.h"
#include "qvplatform/text_convert.h"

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

}  // namespace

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

bool PointAtDemoBank(const std::string& bank_address) {
  constexpr char kSettings[] = "SOFTWARE\\ZRT\\QvSdk\\Settings";
  // Plain http for the demo bank on loopback only.
  return SetSetting(kSettings, "HostListUrl",
                    "http://" + bank_address + "/QuayView/QVHOSTS2.TXT") &&
         SetSetting(kSettings, "AllowPlainHostListUrl", "1") &&
         SetSetting("SOFTWARE\\ZRT\\QvSdk\\Comm", "Proxy", "NONEPROXY");
}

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
