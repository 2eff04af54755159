#include "setup/shortcuts.h"

#include <vector>

#include "qvplatform/code_page.h"
#include "qvplatform/modules.h"
#include "qvplatform/paths.h"
#include "qvplatform/text_convert.h"
#include "setup/setup_boxes.h"
#include "setup/xml/xml_node.h"

namespace {

constexpr uint32_t kUtf8CodePage = 65001;

std::string Utf8(const std::string& ansi) {
  return platform::ConvertText(ansi, platform::AnsiCodePage(), kUtf8CodePage);
}

// The escapes of a desktop entry's string value.
std::string EscapeValue(const std::string& text) {
  std::string escaped;
  for (char c : text) {
    switch (c) {
      case '\\':
        escaped += "\\\\";
        break;
      case '\n':
        escaped += "\\n";
        break;
      case '\r':
        escaped += "\\r";
        break;
      case '\t':
        escaped += "\\t";
        break;
      default:
        escaped.push_back(c);
    }
  }
  return escaped;
}

// One argument of Exec, quoted; "%" doubled so that no field code is read into it.
std::string QuoteExecArgument(const std::string& argument) {
  std::string quoted = "\"";
  for (char c : argument) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted.push_back('\\');
    if (c == '%') quoted.push_back('%');
    quoted.push_back(c);
  }
  return quoted + "\"";
}

// A Windows command-line text split into its arguments: blanks separate them, double quotes
// group blanks into one and are dropped.
std::vector<std::string> SplitArguments(const std::string& text) {
  std::vector<std::string> arguments;
  std::string current;
  bool quoted = false;
  bool started = false;
  for (char c : text) {
    if (c == '"') {
      quoted = !quoted;
      started = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (started) arguments.push_back(current);
      current.clear();
      started = false;
    } else {
      current.push_back(c);
      started = true;
    }
  }
  if (started) arguments.push_back(current);
  return arguments;
}

// Creates every missing folder along the path; the root is never created.
void CreateFolders(const std::string& folder, platform::FileSystem& fs) {
  if (!fs.Exists(folder)) (void)fs.CreateFolder(folder);
}

}  // namespace

std::string DesktopEntryText(const std::string& name, const std::string& target,
                             const std::string& description, const std::string& arguments) {
  std::string exec = QuoteExecArgument(platform::ResolvePath(platform::ProgramFileName(target)));
  for (const std::string& argument : SplitArguments(Utf8(arguments))) {
    exec += " " + QuoteExecArgument(argument);
  }
  std::string text = "[Desktop Entry]\nType=Application\nName=" + EscapeValue(Utf8(name)) + "\n";
  if (!description.empty()) text += "Comment=" + EscapeValue(Utf8(description)) + "\n";
  text += "Exec=" + EscapeValue(exec) + "\n";
  // A program of the installation's Bin folder shows its picture of the Images folder.
  const std::string program = platform::ResolvePath(platform::ProgramFileName(target));
  const std::string_view folder = platform::PathFolder(program);
  const std::string_view bin = "Bin/";
  if (folder.size() > bin.size() && folder.substr(folder.size() - bin.size()) == bin) {
    const std::string stem(platform::PathFileName(program));
    text += "Icon=" +
            EscapeValue(std::string(folder.substr(0, folder.size() - bin.size())) + "Images/" +
                        stem + ".png") +
            "\n";
  }
  // The programs have windows of their own: none needs a terminal.
  text += "Terminal=false\n";
  return text;
}

int CreateShortcut(const std::string& target, const std::string& shortcutFile,
                   const std::string& description, const std::string& arguments,
                   platform::FileSystem& fs) {
  std::string name(platform::PathFileName(shortcutFile));
  const size_t extension = name.rfind(kShortcutExtension);
  if (extension != std::string::npos) name.resize(extension);
  // Desktop launchers are run only when their file may be executed.
  constexpr int kLauncherMode = 0755;
  if (!fs.WriteFile(shortcutFile, DesktopEntryText(name, target, description, arguments),
                    kLauncherMode)
           .ok()) {
    ShowSetupBox("Save failed!", platform::MessageBoxIcon::kNone);
    return -1;
  }
  return 0;
}

void CreateLinks(const XML::Node* linkList, platform::FileSystem& fs) {
  if (linkList == nullptr) return;
  for (const XML::Node* link = linkList->firstChild.get(); link != nullptr;
       link = link->nextSibling.get()) {
    if (link->kind != XML::NODE_ELEMENT) continue;
    std::string folder = platform::WithClosingSeparator(link->getAttribute("Path"));
    folder = platform::WithClosingSeparator(folder + link->getAttribute("SubDir"));
    CreateFolders(folder, fs);
    CreateShortcut(link->getText(), folder + link->getAttribute("Name") + kShortcutExtension,
                   link->getAttribute("Desc"), link->getAttribute("Argu"), fs);
  }
}
