// qvreg: reads and writes the system's registry from the shell (used by the installation
// scripts). The registry folder is the one the programs use: $QVSDK_REGISTRY_DIR or the default.
//
//   qvreg set <root> <key> <name> <sz|dword> <value>
//   qvreg get <root> <key> <name>        prints the value's text (a dword in unsigned decimal)
//   qvreg list <root> <key>              prints the sub-keys ("<name>\") and values
//   (name=type:data) qvreg delete <root> <key> [<name>]   deletes the value, or the key with its
//   sub-keys qvreg where                          prints the registry folder
//
// <root> is HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER, HKLM, HKCU or 0x80000002 / 0x80000001; an
// empty <name> means the key's default value. Exit status: 0 done, 1 failed or not found,
// 2 usage.
#include <charconv>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "qvplatform/log.h"
#include "qvplatform/registry.h"

namespace {

using platform::RegStatus;

// The registry's last refusal of its folder or file, as it logged it: a refused command names
// that cause rather than the status's general words.
std::string g_last_refusal;

constexpr char kUsage[] =
    "usage: qvreg set <root> <key> <name> <sz|dword> <value>\n"
    "       qvreg get <root> <key> <name>\n"
    "       qvreg list <root> <key>\n"
    "       qvreg delete <root> <key> [<name>]\n"
    "       qvreg where\n"
    "<root>: HKEY_LOCAL_MACHINE or HKEY_CURRENT_USER\n";

int Usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

void PrintLine(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
}

int Fail(std::string_view what, RegStatus status) {
  constexpr std::string_view kRegistry = "registry: ";
  std::string_view why = platform::RegStatusText(status);
  if (status == RegStatus::kAccessDenied && g_last_refusal.starts_with(kRegistry)) {
    why = std::string_view(g_last_refusal).substr(kRegistry.size());
  }
  std::fprintf(stderr, "qvreg: %.*s: %.*s\n", static_cast<int>(what.size()), what.data(),
               static_cast<int>(why.size()), why.data());
  return 1;
}

std::string DataText(const platform::RegValue& value) {
  return value.type == platform::RegType::kDword ? std::to_string(value.dword) : value.text;
}

using Args = std::vector<std::string_view>;  // the arguments after the command

int Set(platform::RegRoot root, const Args& args) {
  if (args.size() != 5) return Usage();
  platform::RegValue value;
  if (args[3] == "sz") {
    value = platform::RegValue::Sz(args[2], args[4]);
  } else if (args[3] == "dword") {
    uint32_t number = 0;
    const std::string_view text = args[4];
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
      std::fputs("qvreg: a dword value is a decimal number from 0 to 4294967295\n", stderr);
      return 2;
    }
    value = platform::RegValue::Dword(args[2], number);
  } else {
    return Usage();
  }
  const RegStatus status = platform::ProcessRegistry().SetValue(root, args[1], value);
  return status == RegStatus::kOk ? 0 : Fail("cannot set the value", status);
}

int Get(platform::RegRoot root, const Args& args) {
  if (args.size() != 3) return Usage();
  platform::RegValue value;
  const RegStatus status = platform::ProcessRegistry().QueryValue(root, args[1], args[2], &value);
  if (status != RegStatus::kOk) return Fail("cannot read the value", status);
  PrintLine(DataText(value));
  return 0;
}

int List(platform::RegRoot root, const Args& args) {
  if (args.size() != 2) return Usage();
  platform::Registry& registry = platform::ProcessRegistry();
  std::vector<std::string> names;
  std::vector<platform::RegValue> values;
  RegStatus status = registry.EnumSubKeys(root, args[1], &names);
  if (status == RegStatus::kOk) status = registry.EnumValues(root, args[1], &values);
  if (status != RegStatus::kOk) return Fail("cannot list the key", status);
  for (const std::string& name : names) PrintLine(name + "\\");
  for (const platform::RegValue& value : values) {
    const bool dword = value.type == platform::RegType::kDword;
    PrintLine((value.name.empty() ? std::string("@") : value.name) + "=" +
              (dword ? "dword:" : "sz:") + DataText(value));
  }
  return 0;
}

int Delete(platform::RegRoot root, const Args& args) {
  if (args.size() != 2 && args.size() != 3) return Usage();
  platform::Registry& registry = platform::ProcessRegistry();
  const RegStatus status = args.size() == 3 ? registry.DeleteValue(root, args[1], args[2])
                                            : registry.DeleteKey(root, args[1]);
  return status == RegStatus::kOk ? 0 : Fail("cannot delete", status);
}

struct Command {
  std::string_view name;
  std::function<int(platform::RegRoot, const Args&)> run;
};

const Command kCommands[] = {
    {"set", Set},
    {"get", Get},
    {"list", List},
    {"delete", Delete},
};

}  // namespace

int main(int argc, char** argv) {
  const Args args(argv + 1, argv + argc);
  // The platform's lines go to standard error as ever; its errors are kept for Fail.
  platform::SetLogSink([](platform::LogLevel level, std::string_view text) {
    const bool error = level == platform::LogLevel::kError;
    if (error) g_last_refusal = text;
    std::fprintf(stderr, "[qvplatform] %s: %.*s\n", error ? "ERROR" : "WARNING",
                 static_cast<int>(text.size()), text.data());
  });
  if (args.size() == 1 && args[0] == "where") {
    const std::string folder = platform::DefaultRegistryDir();
    if (folder.empty()) {
      std::fputs("qvreg: no registry folder (set QVSDK_REGISTRY_DIR or HOME)\n", stderr);
      return 1;
    }
    PrintLine(folder);
    return 0;
  }
  if (args.size() < 2) return Usage();
  platform::RegRoot root = 0;
  if (!platform::ParseRootKey(args[1], &root)) {
    std::fprintf(stderr, "qvreg: unknown root key \"%s\"\n", argv[2]);
    return 2;
  }
  for (const Command& command : kCommands) {
    if (command.name == args[0]) return command.run(root, Args(args.begin() + 1, args.end()));
  }
  return Usage();
}
