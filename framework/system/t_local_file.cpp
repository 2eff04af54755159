/*
 * Builds the paths of the installation from a root folder and keeps them in the store, where the
 * getters read them back. SetRootDir comes first: SetDataDirs reads the root and the temporary
 * folder from the store, not from the object. The default-data-path flag must also be stored
 * before SetDataDirs, which decides by it whether the business folders follow the data folder.
 * Apart from creating the data folders, everything here is text handling and store access.
 */
#include "framework/system/t_local_file.h"

#include "framework/bindings/gdm.h"
#include "framework/config/install_folders.h"
#include "framework/config/store_keys.h"
#include "framework/system/sys_prop_keys.h"
#include "framework/types/t_exception.h"
#include "qvplatform/paths.h"

namespace {

// The keys of this part.
constexpr const auto& kRootDir = store_keys::kRootDir;
constexpr char kBinDir[] = "SYS:LOCALFILE:BINDIR";
constexpr const auto& kPropDir = store_keys::kPropDir;
constexpr char kTempDir[] = "SYS:LOCALFILE:TEMPDIR";
constexpr char kAbsSysDir[] = "SYS:LOCALFILE:ABSSYSDIR";
constexpr char kImgDir[] = "SYS:LOCALFILE:IMGDIR";
constexpr char kReceiptDir[] = "SYS:LOCALFILE:RECEIPTDIR";
constexpr char kHelpFile[] = "SYS:LOCALFILE:HELPFILE";
constexpr char kCsHelp[] = "SYS:LOCALFILE:CSHELP";
constexpr char kQVComDll[] = "SYS:LOCALFILE:QVCOMDLL";
constexpr char kQVCryptDll[] = "SYS:LOCALFILE:QVCRYPTDLL";
constexpr char kFinanceDll[] = "SYS:LOCALFILE:FINANCEDLL";
constexpr char kFinanceZrtDll[] = "SYS:LOCALFILE:FINANCEZRTDLL";
constexpr char kQVExcelDll[] = "SYS:LOCALFILE:QVEXCELDLL";
constexpr char kQVPrintDll[] = "SYS:LOCALFILE:QVPRINTDLL";
constexpr char kQVUpdateDll[] = "SYS:LOCALFILE:QVUPDATEDLL";
constexpr char kChainFile[] = "SYS:LOCALFILE:CHAINFILE";
constexpr char kTrsCodPath[] = "SYS:LOCALFILE:TRSCODPATH";
constexpr char kAccountDir[] = "SYS:LOCALFILE:ACCOUNTDIR";
constexpr char kPayDir[] = "SYS:LOCALFILE:PAYDIR";
constexpr char kSalaryDir[] = "SYS:LOCALFILE:SALARYDIR";
constexpr char kOtherDir[] = "SYS:LOCALFILE:OTHERDIR";
constexpr char kDefDataPath[] = "SYS:LOCALFILE:DEFDATAPATH";
constexpr char kDataDir[] = "SYS:LOCALFILE:DATADIR";
constexpr char kSysDataDir[] = "SYS:LOCALFILE:SYSDATADIR";
constexpr char kLocalInfo[] = "SYS:LOCALFILE:LOCALINFO";
constexpr char kUseFreq[] = "SYS:LOCALFILE:USEFREQ";
constexpr char kPayTempFile[] = "SYS:LOCALFILE:PAYTEMPFILE";

constexpr char kDefaultFolderName[] = "000000000000";
// Shared by SetRootDir and SetDataDirs, so that both write the same path.
constexpr char kTrsCodFile[] = "SysProp\\TRSCOD.INI";

// With one argument Text reads a key, with two it writes it; the path accessors below all go
// through this pair.
std::string Text(const char* key) { return GDM::GetString(key); }
void Text(const char* key, const std::string& value) { GDM::SetString(key, value); }

}  // namespace

TLocalFile::TLocalFile(platform::FileSystem& fileSystem) : fileSystem_(fileSystem) {}
TLocalFile::~TLocalFile() = default;
void TLocalFile::Init() {}

// The names are compared exactly, including case; any other language, an unknown or empty name
// included, gets the last file.
std::string TLocalFile::HelpFileOf(const std::string& languageName) {
  if (languageName == "English") return "Help\\QuayViewEN.chm";
  if (languageName == "Traditional Chinese") return "Help\\QuayViewBIG.chm";
  return "Help\\QuayView.chm";
}

// The same choice as HelpFileOf, but here the fallback file carries the ending "CS". A language
// added to one of the two needs its case in the other as well.
std::string TLocalFile::CsHelpOf(const std::string& languageName) {
  if (languageName == "English") return "Help\\QuayViewEN.hlp";
  if (languageName == "Traditional Chinese") return "Help\\QuayViewBIG.hlp";
  return "Help\\QuayViewCS.hlp";
}

// Nothing adds a separator after the root: "C:\Bank\" gives "C:\Bank\Bin\", while "C:\Bank" would
// give "C:\BankBin\".
void TLocalFile::SetRootDir(const std::string& root, LanguageSource language) {
  Text(kRootDir, root);
  SetBinDir(root + "Bin\\");
  SetPropDir(root + "SysProp\\");
  SetTempDir(root + "Temp\\");
  SetAbsSysDir(root + install_folders::kSysData);
  SetImgDir(root + "Images\\");
  SetReceiptDir(root + "Receipt\\");
  // The help files follow the current language, named in English so that every language, the
  // traditional one included, finds its own files.
  const std::string languageName = language();
  // If the language source raises, the root and the folders above are already stored, but nothing
  // from here on is.
  SetHelpFile(root + HelpFileOf(languageName));
  SetCsHelp(root + CsHelpOf(languageName));
  SetQVComDll(root + "Bin\\QVCom.Dll");
  SetQVCryptDll(root + "Bin\\QVCrypt.Dll");
  SetFinanceDll(root + "Bin\\Finance.Dll");
  SetFinanceZrtDll(root + "Bin\\FinanceZRT.Dll");
  SetQVExcelDll(root + "Bin\\QVExcel.Dll");
  SetQVPrintDll(root + "Bin\\Print.Dll");
  SetQVUpdateDll(root + "Bin\\QVUpdate.Dll");
  // This file and the chain file lie directly in the system-data folder, not in the per-user
  // folder below it, so SetDataDirs leaves them alone.
  SetDownloadedFile(root + install_folders::kSysData + "FilesToBeDownloaded.txt");
  SetChainFile(root + install_folders::kSysData + "qv_chain.dat");
  SetTrsCodPath(root + kTrsCodFile);
}

bool TLocalFile::IsPlainFolderName(const std::string& folder) {
  // Dot names are refused only as the whole name; "a..b" is still one ordinary folder level and
  // passes.
  if (folder.empty() || folder == "." || folder == "..") return false;
  // The length 3 is given because the set contains a zero byte: taken as a plain C string it would
  // end after "/", and a name with a zero byte would pass.
  return folder.find_first_of(std::string_view("\\/\0", 3)) == std::string::npos;
}

void TLocalFile::SetDataDirs(const std::string& date, std::string folder) {
  if (folder.empty()) folder = kDefaultFolderName;
  // The name becomes one folder level under Data\ and SysData\, and the folders are created:
  // a separator or a dot name would move them elsewhere.
  if (!IsPlainFolderName(folder)) throw TException("Invalid data folder name: " + folder);
  // Raises when SetRootDir has not run yet, before any of the paths below is written.
  const std::string root = GetRootDir();
  // With root "C:\Bank\" and folder "A1" the two folders are "C:\Bank\Data\A1\" and
  // "C:\Bank\SysData\A1\".
  const std::string data = root + "Data\\" + folder + "\\";
  const std::string sysData = root + install_folders::kSysData + folder + "\\";
  SetDataDir(data);
  SetSysDataDir(sysData);
  SetLocalInfo(sysData + "LocalInfo.einf");
  // Puts back the standard path, so a value given to SetTrsCodPath earlier does not outlast this
  // call.
  SetTrsCodPath(root + kTrsCodFile);
  SetUseFreq(sysData + "UseFreq.einf");
  // The only path here that depends on the date; a call with a new date points the key to another
  // file and leaves the old file where it is.
  SetPayTempFile(data + "Temp" + date + ".epam");
  // With the flag off the four keys are not touched and keep the folders chosen before. A flag
  // that was never stored raises here, after the paths above are written but before any folder is
  // created.
  if (GetDefDataPath()) {
    SetAccountDir(data);
    SetPayDir(data);
    SetSalaryDir(data);
    SetOtherDir(data);
  }
  // The folders are read back from the store, so the temporary folder is the one in force now,
  // even if SetTempDir changed it after SetRootDir.
  CreateLastLevel(GetSysDataDir());
  CreateLastLevel(GetDataDir());
  CreateLastLevel(GetTempDir());
}

void TLocalFile::CreateLastLevel(const std::string& folder) {
  if (folder.empty() || fileSystem_.IsFolder(folder)) return;
  // The folder without its closing separator, then its parent: only the last level is made.
  std::string_view trimmed(folder);
  while (!trimmed.empty() && platform::IsPathSeparator(trimmed.back())) trimmed.remove_suffix(1);
  // For "C:\Bank\Data\A1\" the parent is the Data folder: if that is missing, nothing is created,
  // so a wrong root does not grow a new folder tree.
  const std::string_view parent = platform::PathFolder(trimmed);
  // An empty parent means a name without a folder part; there is nothing to test, and the creation
  // is tried.
  if (!parent.empty() && !fileSystem_.IsFolder(parent)) return;
  (void)fileSystem_.CreateFolder(folder);  // a failure shows where the folder is used
}

// The root has no simple setter: SetRootDir writes it together with the layout, which keeps the
// derived paths in step with it.
std::string TLocalFile::GetRootDir() const { return Text(kRootDir); }
// This setter and those below change one key each. A new program folder, for example, does not
// move the module paths, which SetRootDir built from the root.
void TLocalFile::SetBinDir(const std::string& value) { Text(kBinDir, value); }
std::string TLocalFile::GetBinDir() const { return Text(kBinDir); }
void TLocalFile::SetPropDir(const std::string& value) { Text(kPropDir, value); }
std::string TLocalFile::GetPropDir() const { return Text(kPropDir); }
void TLocalFile::SetTempDir(const std::string& value) { Text(kTempDir, value); }
std::string TLocalFile::GetTempDir() const { return Text(kTempDir); }
void TLocalFile::SetAbsSysDir(const std::string& value) { Text(kAbsSysDir, value); }
std::string TLocalFile::GetAbsSysDir() const { return Text(kAbsSysDir); }
void TLocalFile::SetImgDir(const std::string& value) { Text(kImgDir, value); }
std::string TLocalFile::GetImgDir() const { return Text(kImgDir); }
void TLocalFile::SetReceiptDir(const std::string& value) { Text(kReceiptDir, value); }
std::string TLocalFile::GetReceiptDir() const { return Text(kReceiptDir); }
void TLocalFile::SetHelpFile(const std::string& value) { Text(kHelpFile, value); }
std::string TLocalFile::GetHelpFile() const { return Text(kHelpFile); }
void TLocalFile::SetCsHelp(const std::string& value) { Text(kCsHelp, value); }
std::string TLocalFile::GetCsHelp() const { return Text(kCsHelp); }
void TLocalFile::SetQVComDll(const std::string& value) { Text(kQVComDll, value); }
std::string TLocalFile::GetQVComDll() const { return Text(kQVComDll); }
void TLocalFile::SetQVCryptDll(const std::string& value) { Text(kQVCryptDll, value); }
std::string TLocalFile::GetQVCryptDll() const { return Text(kQVCryptDll); }
void TLocalFile::SetFinanceDll(const std::string& value) { Text(kFinanceDll, value); }
std::string TLocalFile::GetFinanceDll() const { return Text(kFinanceDll); }
void TLocalFile::SetFinanceZrtDll(const std::string& value) { Text(kFinanceZrtDll, value); }
std::string TLocalFile::GetFinanceZrtDll() const { return Text(kFinanceZrtDll); }
void TLocalFile::SetQVExcelDll(const std::string& value) { Text(kQVExcelDll, value); }
std::string TLocalFile::GetQVExcelDll() const { return Text(kQVExcelDll); }
void TLocalFile::SetQVPrintDll(const std::string& value) { Text(kQVPrintDll, value); }
std::string TLocalFile::GetQVPrintDll() const { return Text(kQVPrintDll); }
void TLocalFile::SetQVUpdateDll(const std::string& value) { Text(kQVUpdateDll, value); }
std::string TLocalFile::GetQVUpdateDll() const { return Text(kQVUpdateDll); }
// The key comes from the shared system property keys, not from the list at the top of this file.
void TLocalFile::SetDownloadedFile(const std::string& value) {
  Text(sys_prop::kDownloadedFile, value);
}
std::string TLocalFile::GetDownloadedFile() const { return Text(sys_prop::kDownloadedFile); }
void TLocalFile::SetChainFile(const std::string& value) { Text(kChainFile, value); }
std::string TLocalFile::GetChainFile() const { return Text(kChainFile); }
void TLocalFile::SetTrsCodPath(const std::string& value) { Text(kTrsCodPath, value); }
std::string TLocalFile::GetTrsCodPath() const { return Text(kTrsCodPath); }
// While the default data path is on, the next SetDataDirs replaces this folder and the three after
// it; a folder of one's own lasts only with the flag off.
void TLocalFile::SetAccountDir(const std::string& value) { Text(kAccountDir, value); }
std::string TLocalFile::GetAccountDir() const { return Text(kAccountDir); }
void TLocalFile::SetPayDir(const std::string& value) { Text(kPayDir, value); }
std::string TLocalFile::GetPayDir() const { return Text(kPayDir); }
void TLocalFile::SetSalaryDir(const std::string& value) { Text(kSalaryDir, value); }
std::string TLocalFile::GetSalaryDir() const { return Text(kSalaryDir); }
void TLocalFile::SetOtherDir(const std::string& value) { Text(kOtherDir, value); }
std::string TLocalFile::GetOtherDir() const { return Text(kOtherDir); }
// Changing the flag moves no folder by itself; it takes effect at the next SetDataDirs.
void TLocalFile::SetDefDataPath(bool value) { GDM::SetBool(kDefDataPath, value ? 1 : 0); }
bool TLocalFile::GetDefDataPath() const { return GDM::GetBool(kDefDataPath) != 0; }
// Stores the path only: the folder is not created, and the day's payment file stays under the old
// one.
void TLocalFile::SetDataDir(const std::string& value) { Text(kDataDir, value); }
std::string TLocalFile::GetDataDir() const { return Text(kDataDir); }
void TLocalFile::SetSysDataDir(const std::string& value) { Text(kSysDataDir, value); }
std::string TLocalFile::GetSysDataDir() const { return Text(kSysDataDir); }
// The default constructor of TFileTransfer reads this path, so it has to be stored before such an
// object is built.
void TLocalFile::SetLocalInfo(const std::string& value) { Text(kLocalInfo, value); }
std::string TLocalFile::GetLocalInfo() const { return Text(kLocalInfo); }
void TLocalFile::SetUseFreq(const std::string& value) { Text(kUseFreq, value); }
std::string TLocalFile::GetUseFreq() const { return Text(kUseFreq); }
void TLocalFile::SetPayTempFile(const std::string& value) { Text(kPayTempFile, value); }
std::string TLocalFile::GetPayTempFile() const { return Text(kPayTempFile); }
