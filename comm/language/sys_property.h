// SysProperty: a thread's system properties, the encrypted property files under the install
// folder's "SysProp\" that the property downloads keep up to date, loaded into tables:
//
//   file               table                 language conversion (from the host)
//   city.ini           city table            only for Traditional Chinese
//   pattern.ini        patterns              never
//   hostparam.ini      host parameters       yes
//   sysparam.ini       system parameters     yes
//   financefmt.ini     finance formats       yes
//   repcontent.ini     report contents       yes (TIniPlus)
//   repdescript.ini    report descriptions   yes (TIniPlus)
//   SIGNDEF.INI        signing definitions   never
//
// and a derived table whose sections "LOUSDPPS" and "LOGRTTYP" hold the leaf entries of the host
// parameter trees of those names (a tree is a section whose keys may have sub-sections named
// section "." key, to any depth). The object has a language converter of its own.
//
// Threads: threads that share a main thread's state share its properties; every table is
// guarded, and readers get copies.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "comm/language/encrypted_files.h"
#include "comm/language/language_converter.h"
#include "comm/text/key_value_text.h"
#include "framework/config/t_ini.h"
#include "framework/config/t_ini_plus.h"

namespace qvcom {

class SysProperty {
 public:
  // Binds the crypto library's stream reader (TException "SysProperty取加密函数地址失败" when it is
  // missing) and makes the converter (its texts, see language_converter.h). Loads nothing.
  SysProperty(const std::string& installFolder, const std::string& language, void* cryptoModule);
  // The same over a reader and a converter of the caller's.
  SysProperty(const std::string& installFolder, std::shared_ptr<const EncryptedFiles> files,
              std::shared_ptr<LanguageConverter> converter);
  SysProperty(const SysProperty&) = delete;
  SysProperty& operator=(const SysProperty&) = delete;

  // Loads every table in the order of the list above, converts them, and builds the derived
  // table. The first file that cannot be read ends it with false; the tables loaded before keep
  // their new content.
  bool LoadAll();
  void ClearTables();

  // The plain text of an encrypted file.
  bool LoadEncryptedText(const std::string& path, std::string& text) const;
  // The table cleared, then filled from the file; false when the file cannot be read.
  bool LoadIni(const std::string& path, TIni& ini) const;
  bool LoadIniPlus(const std::string& path, TIniPlus& ini) const;

  bool IsSignDefined(const std::string& transaction) const;
  TextMap GetSignDefSection(const std::string& transaction) const;
  TextMap GetSysParamSection(const std::string& section) const;
  // There are no local texts for host error codes: always empty, so callers show the host's own.
  std::string GetLocalErrorText(const std::string& errorCode) const;
  // The key=value lines of the host parameter tree of a section, appended to `lines`: each key
  // after the lines of its sub-tree; with `leavesOnly` only keys without a sub-tree. The count of
  // lines added.
  int CollectLeaves(const std::string& section, std::vector<std::string>& lines,
                    bool leavesOnly) const;

  // Copies of the tables.
  TIni HostParameters() const;
  TIni DerivedTable() const;
  TIni City() const;
  TIniPlus ReportContents() const;

  const std::shared_ptr<LanguageConverter>& converter() const { return converter_; }

 private:
  struct Tables {
    TIni city, patterns, host_parameters, system_parameters, finance_formats, sign_definitions;
    TIniPlus report_contents, report_descriptions;
    TIni derived;
  };

  std::string PathOf(const char* file) const { return root_ + file; }

  const std::string root_;
  const std::shared_ptr<const EncryptedFiles> files_;
  std::shared_ptr<LanguageConverter> converter_;
  mutable std::mutex mutex_;
  Tables tables_;
};

}  // namespace qvcom
