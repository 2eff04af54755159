/*
 * Keeps the text of Setup.xml in memory in step with the bytes meant for the disk. The text that
 * the restore returns is the input of the variable expansion, and the settings are read later from
 * a parsed XML tree, not from the text. Write results are ignored, so the returned text is what
 * counts.
 */
#include "setup/setup_configuration.h"

#include "framework/files/file_utils.h"
#include "setup/system_folders.h"
#include "setup/system_utilities.h"
#include "setup/text_functions.h"
#include "setup/xml/xml_node.h"

std::optional<std::string> RestoreSetupTemplate(platform::FileSystem& fs) {
  std::string content;
  // The template wins over Setup.xml, so values expanded in an earlier run do not carry over into
  // this one.
  if (ReadFromFile(kSetupBak, content, "rb", fs)) {
    WriteToFile(kSetupXml, content, "w+t", fs);
    return TextModeBytes(content);
  }
  if (ReadFromFile(kSetupXml, content, "rb", fs)) {
    WriteToFile(kSetupBak, content, "w+t", fs);
    return content;
  }
  return std::nullopt;
}

std::string ExpandSetupVariables(const std::string& setupXml, const SetupVariables& variables,
                                 platform::FileSystem& fs) {
  std::string content = setupXml;
  for (const auto& [name, value] : variables) {
    // Each pass works on the result of the one before, so a value of _$DeskFolder that held _$Ent
    // would be expanded too.
    content = ReplaceAll(std::move(content), name, value, true);
  }
  WriteToFile(kSetupXml, content, "w+t", fs);
  return TextModeBytes(content);
}

SetupVariables StartupVariables() {
  return {
      {"_$WindowsDir", GetWindowsDir()},
      {"_$SystemDir", GetSystemDir()},
      {"_$SysDate", GetSysDateText()},
      {"_$DeskFolder", GetDesktopFolder()},
      {"_$MenuFolder", GetProgramsFolder()},
      {"_$ProgramFiles", GetProgramFilesFolder()},
      {"_$Ent", "\r\n"},
  };
}

SetupSettings ReadSetupSettings(const XML::Node* languageNode) {
  SetupSettings settings;
  const XML::Node* setup = languageNode != nullptr ? languageNode->getChild("Setup") : nullptr;
  if (setup == nullptr) return settings;
  for (const XML::Node* child = setup->firstChild.get(); child != nullptr;
       child = child->nextSibling.get()) {
    // Of two children with the same name, the later one wins.
    settings[child->name] = child->firstChild ? child->firstChild->name : std::string();
  }
  return settings;
}

std::string SettingOf(const SetupSettings& settings, const std::string& name) {
  const auto found = settings.find(name);
  return found == settings.end() ? std::string() : found->second;
}
