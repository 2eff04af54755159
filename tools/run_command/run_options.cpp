/*
 * Turns the run program's arguments and environment into one RunOptions, or into a reason for
 * refusing them. The arguments are read first, in order up to "--", and what follows goes on
 * untouched to the manager or to the guarded command. Checks of the values come after that, and
 * the environment is looked at last, for a full run only.
 */
#include "tools/run_command/run_options.h"

#include <charconv>
#include <utility>

const char kRunUsage[] =
    "usage: qvrun --check-free [--install DIR] [-- COMMAND...]\n"
    "       qvrun --install DIR --port PORT [--demo-bank PROGRAM --pki DIR [--pin-file FILE]]\n"
    "             [-- MANAGER-ARGUMENT...]\n";

std::vector<std::string> SplitAtBlanks(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  // The blank added at the end closes the last word, so "a  b" gives "a" and "b"; runs of blanks
  // give no empty words.
  for (const char c : text + " ") {
    if (c != ' ' && c != '\t') {
      word += c;
    } else if (!word.empty()) {
      words.push_back(std::move(word));
      // A string moved from has no promised content, so it is emptied before the next word.
      word.clear();
    }
  }
  return words;
}

std::optional<RunOptions> ParseRunOptions(const std::vector<std::string>& arguments,
                                          const std::map<std::string, std::string>& environment,
                                          std::string& error) {
  RunOptions options;
  std::string port;
  // The pointers lead into options and port, so an option given twice keeps its last value.
  const std::map<std::string, std::string*> valued = {{"--install", &options.install_dir},
                                                      {"--port", &port},
                                                      {"--demo-bank", &options.demo_bank},
                                                      {"--pki", &options.pki_dir},
                                                      {"--pin-file", &options.pin_file}};
  size_t i = 0;
  for (; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--") {
      ++i;
      break;
    }
    if (argument == "--check-free") {
      options.check_free = true;
      continue;
    }
    const auto value = valued.find(argument);
    if (value == valued.end()) {
      error = "unknown argument " + argument;
      return std::nullopt;
    }
    if (i + 1 >= arguments.size()) {
      error = argument + " needs a value";
      return std::nullopt;
    }
    *value->second = arguments[++i];
  }
  // i is just past "--", or at the end when there was none, which leaves the list empty.
  options.manager_arguments.assign(arguments.begin() + static_cast<ptrdiff_t>(i), arguments.end());
  // Returns before the checks below, so a check needs neither a port nor a folder.
  if (options.check_free) {
    options.guarded_command = std::move(options.manager_arguments);
    options.manager_arguments.clear();
    if (!options.guarded_command.empty() && options.guarded_command[0].rfind('/', 0) != 0) {
      error = "--check-free needs the command's absolute path";
      return std::nullopt;
    }
    return options;
  }

  const auto [end, failed] = std::from_chars(port.data(), port.data() + port.size(), options.port);
  // from_chars stops at the first character that is no digit: "80x" leaves end short of the text's
  // end and is refused, as is "70000" by the range.
  if (port.empty() || failed != std::errc() || end != port.data() + port.size() ||
      options.port < 1 || options.port > 65535) {
    error = "--port needs a port number";
    return std::nullopt;
  }
  if (options.install_dir.empty()) {
    error = "--install needs the installation folder";
    return std::nullopt;
  }
  if (options.install_dir.back() != '/') options.install_dir += '/';
  if (!options.demo_bank.empty() && options.pki_dir.empty()) {
    error = "--demo-bank needs --pki";
    return std::nullopt;
  }
  const auto variable = [&environment](const char* name) {
    const auto found = environment.find(name);
    return found == environment.end() ? std::string() : found->second;
  };
  options.demo_check = variable("QVSDK_DEMO_CHECK") == "1";
  options.demo_bank_arguments = SplitAtBlanks(variable("QVSDK_DEMO_BANK_ARGS"));
  return options;
}
