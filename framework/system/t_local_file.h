// TLocalFile: the installation layout and the local file paths of the system information. From
// the installation folder it derives the fixed layout (program, property, temporary, system-data,
// image and receipt folders, help files, module files, well-known data files); from a folder
// name and a date the per-user data folders and the day's files. Every path is written as text
// into the global store under "SYS:LOCALFILE:" keys; the object keeps nothing.
//
// Paths are joined by plain concatenation, so the root folder ends with its separator (Linux
// form "/inst/" from the registry, or Windows form "C:\Bank\"); the relative parts keep their
// Windows form ("SysData\") and the platform's path rules resolve them at each file-system call.
//
// Failures: a getter of a key never written raises the store binding's TException; a setter
// passes on the binding's TException. The language source given to SetRootDir may raise (the
// resource set-up behind CurrentLanguageEnglishName does); its failures pass through. A folder
// that cannot be created is not reported.
//
// Threads: no lock; the values go to the calling thread's store container.
#pragma once

#include <string>

#include "qvplatform/file_system.h"

class TLocalFile {
 public:
  // fileSystem creates the data folders; it must outlive the object.
  explicit TLocalFile(platform::FileSystem& fileSystem = platform::DefaultFileSystem());
  virtual ~TLocalFile();
  TLocalFile(const TLocalFile&) = delete;
  TLocalFile& operator=(const TLocalFile&) = delete;

  // Does nothing.
  void Init();

  // Names the current language in English ("English", "Traditional Chinese", ...).
  using LanguageSource = std::string (*)();

  // Writes ROOTDIR unchanged and the layout under it: the folders, the help files of the language
  // that `language` names, the module files, DOWNLOADEDFILE, CHAINFILE and TRSCODPATH. The
  // language is asked once, after ROOTDIR is written: the system information passes
  // CurrentLanguageEnglishName (resources/resource_databases.h), whose resource set-up loads
  // SQLite from the root folder.
  void SetRootDir(const std::string& root, LanguageSource language);
  // date yyyymmdd; folder "" means "000000000000", any other must be a plain name (see
  // IsPlainFolderName), else TException "Invalid data folder name: " + folder before anything is
  // written. Writes DATADIR, SYSDATADIR, LOCALINFO, TRSCODPATH, USEFREQ and PAYTEMPFILE; with the
  // default data path the four business folders become the data folder; then creates the
  // system-data, data and temporary folders where missing (the last level only).
  void SetDataDirs(const std::string& date, std::string folder);

  std::string GetRootDir() const;
  void SetBinDir(const std::string& value);
  std::string GetBinDir() const;
  void SetPropDir(const std::string& value);
  std::string GetPropDir() const;
  void SetTempDir(const std::string& value);
  std::string GetTempDir() const;
  void SetAbsSysDir(const std::string& value);
  std::string GetAbsSysDir() const;
  void SetImgDir(const std::string& value);
  std::string GetImgDir() const;
  void SetReceiptDir(const std::string& value);
  std::string GetReceiptDir() const;
  void SetHelpFile(const std::string& value);
  std::string GetHelpFile() const;
  void SetCsHelp(const std::string& value);
  std::string GetCsHelp() const;
  void SetQVComDll(const std::string& value);
  std::string GetQVComDll() const;
  void SetQVCryptDll(const std::string& value);
  std::string GetQVCryptDll() const;
  void SetFinanceDll(const std::string& value);
  std::string GetFinanceDll() const;
  void SetFinanceZrtDll(const std::string& value);
  std::string GetFinanceZrtDll() const;
  void SetQVExcelDll(const std::string& value);
  std::string GetQVExcelDll() const;
  void SetQVPrintDll(const std::string& value);
  std::string GetQVPrintDll() const;
  void SetQVUpdateDll(const std::string& value);
  std::string GetQVUpdateDll() const;
  void SetDownloadedFile(const std::string& value);
  std::string GetDownloadedFile() const;
  void SetChainFile(const std::string& value);
  std::string GetChainFile() const;
  void SetTrsCodPath(const std::string& value);
  std::string GetTrsCodPath() const;
  void SetAccountDir(const std::string& value);
  std::string GetAccountDir() const;
  void SetPayDir(const std::string& value);
  std::string GetPayDir() const;
  void SetSalaryDir(const std::string& value);
  std::string GetSalaryDir() const;
  void SetOtherDir(const std::string& value);
  std::string GetOtherDir() const;
  void SetDefDataPath(bool value);
  bool GetDefDataPath() const;
  void SetDataDir(const std::string& value);
  std::string GetDataDir() const;
  void SetSysDataDir(const std::string& value);
  std::string GetSysDataDir() const;
  void SetLocalInfo(const std::string& value);
  std::string GetLocalInfo() const;
  void SetUseFreq(const std::string& value);
  std::string GetUseFreq() const;
  void SetPayTempFile(const std::string& value);
  std::string GetPayTempFile() const;

  // A name of one folder level: not empty, not "." or "..", without "\\", "/" or a zero byte.
  static bool IsPlainFolderName(const std::string& folder);

  // The help file and context help file of a language, by its English name ("English",
  // "Traditional Chinese", anything else), relative to the root folder.
  static std::string HelpFileOf(const std::string& languageName);
  static std::string CsHelpOf(const std::string& languageName);

 private:
  void CreateLastLevel(const std::string& folder);

  platform::FileSystem& fileSystem_;
};
