// The system properties.
#include "comm/language/sys_property.h"

#include "qvplatform/literal_text.h"

namespace qvcom {
namespace {

// LoadAll flattens the host parameter trees of these names into sections of the derived table; a
// tree without leaves gets no section there.
constexpr const char* kDerivedSections[] = {"LOUSDPPS", "LOGRTTYP"};
constexpr char kSysParamFile[] = "sysparam.ini";

// Walks depth first. With x=1 and y=2 in section "A" and z=3 in "A.y", leavesOnly appends x=1 and
// z=3 and returns 2; without it y=2 follows z=3 and the count is 3.
int CollectLeavesOf(TIni& hostParameters, const std::string& section,
                    std::vector<std::string>& lines, bool leavesOnly) {
  // HasSection first: ListKey would insert an absent section.
  if (!hostParameters.HasSection(section)) return 0;
  int count = 0;
  for (const std::string& key : hostParameters.ListKey(section)) {
    const std::string value = hostParameters.GetProperty(section, key);
    // The sub-tree comes first because its count decides whether this key is a leaf. An absent or
    // empty sub-section gives 0, so the key then counts as one.
    const int below = CollectLeavesOf(hostParameters, section + "." + key, lines, leavesOnly);
    count += below;
    if (!leavesOnly || below == 0) {
      lines.push_back(key + "=" + value);
      ++count;
    }
  }
  return count;
}

// A section as a map (a repeated key gives its last value); empty when absent. TIni's accessor
// of a section inserts an absent one, so it runs on a copy.
TextMap SectionOf(const TIni& ini, const std::string& section) {
  if (!ini.HasSection(section)) return TextMap();
  TIni copy = ini;
  return copy.GetSectionAsProperty(section);
}

}  // namespace

SysProperty::SysProperty(const std::string& installFolder, const std::string& language,
                         void* cryptoModule)
    : SysProperty(
          installFolder,
          BindEncryptedFiles(cryptoModule, platform::Cp936(u8"SysProperty取加密函数地址失败")),
          nullptr) {
  // After the binding, so that a module without the reader fails with this object's text.
  converter_ = std::make_shared<LanguageConverter>(cryptoModule, installFolder, language);
}

// The install folder must end with its separator, since "SysProp\" is joined straight to it.
// LoadAll uses both pointers without a null test.
SysProperty::SysProperty(const std::string& installFolder,
                         std::shared_ptr<const EncryptedFiles> files,
                         std::shared_ptr<LanguageConverter> converter)
    : root_(installFolder + "SysProp\\"),
      files_(std::move(files)),
      converter_(std::move(converter)) {}

// Takes no lock, nor may it: LoadAll gets here through LoadIni with mutex_ held, and one thread
// must not lock a std::mutex twice.
bool SysProperty::LoadEncryptedText(const std::string& path, std::string& text) const {
  std::optional<std::string> content = files_->Load(path);
  if (!content) return false;
  text = std::move(*content);
  return true;
}

// Clearing comes before reading, so a failed load leaves the table empty instead of with its
// former content.
bool SysProperty::LoadIni(const std::string& path, TIni& ini) const {
  ini.Clear();
  std::string text;
  if (!LoadEncryptedText(path, text)) return false;
  ini.LoadFromStream(text);
  return true;
}

bool SysProperty::LoadIniPlus(const std::string& path, TIniPlus& ini) const {
  ini.Clear();
  std::string text;
  if (!LoadEncryptedText(path, text)) return false;
  ini.LoadStream(text, false);
  return true;
}

bool SysProperty::LoadAll() {
  struct IniFile {
    const char* file;
    TIni Tables::*table;
  };
  struct IniPlusFile {
    const char* file;
    TIniPlus Tables::*table;
  };
  static constexpr IniFile kFirstFiles[] = {
      {"city.ini", &Tables::city},
      {"pattern.ini", &Tables::patterns},
      {"hostparam.ini", &Tables::host_parameters},
      {kSysParamFile, &Tables::system_parameters},
      {"financefmt.ini", &Tables::finance_formats},
  };
  static constexpr IniPlusFile kReportFiles[] = {
      {"repcontent.ini", &Tables::report_contents},
      {"repdescript.ini", &Tables::report_descriptions},
  };

  // Held through reading, conversion and derivation, so readers on other threads wait until the
  // reload ends.
  std::lock_guard<std::mutex> lock(mutex_);
  for (const IniFile& file : kFirstFiles) {
    if (!LoadIni(PathOf(file.file), tables_.*file.table)) return false;
  }
  for (const IniPlusFile& file : kReportFiles) {
    if (!LoadIniPlus(PathOf(file.file), tables_.*file.table)) return false;
  }
  // Kept out of kFirstFiles to hold its place after the report files; when one of those fails, the
  // signing definitions are not touched.
  if (!LoadIni(PathOf("SIGNDEF.INI"), tables_.sign_definitions)) return false;

  // Comes before the conversions so that they use the dictionary now on disk. A failed load is
  // passed over: the converter keeps its previous dictionary and converts with that.
  converter_->LoadDictionary();
  converter_->ConvertIni(tables_.host_parameters);
  converter_->ConvertIni(tables_.system_parameters);
  converter_->ConvertIni(tables_.finance_formats);
  converter_->ConvertIniPlus(tables_.report_contents);
  converter_->ConvertIniPlus(tables_.report_descriptions);
  if (converter_->charset() == kCharsetTraditional) converter_->ConvertIni(tables_.city);

  // Built after the conversion, so the leaves carry converted values. Clearing first drops
  // sections whose trees no longer have leaves.
  tables_.derived.Clear();
  for (const char* name : kDerivedSections) {
    std::vector<std::string> lines;
    if (CollectLeavesOf(tables_.host_parameters, name, lines, true) > 0) {
      tables_.derived.AddSection(name, lines);
    }
  }
  return true;
}

void SysProperty::ClearTables() {
  std::lock_guard<std::mutex> lock(mutex_);
  tables_ = Tables();
}

bool SysProperty::IsSignDefined(const std::string& transaction) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return tables_.sign_definitions.HasSection(transaction);
}

// An absent section and one without entries both give an empty map; IsSignDefined tells them
// apart.
TextMap SysProperty::GetSignDefSection(const std::string& transaction) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return SectionOf(tables_.sign_definitions, transaction);
}

TextMap SysProperty::GetSysParamSection(const std::string& section) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return SectionOf(tables_.system_parameters, section);
}

std::string SysProperty::GetLocalErrorText(const std::string&) const { return std::string(); }

// HostParameters locks mutex_ itself, so this method must not hold it. The walk then runs on a
// private copy, outside the lock.
int SysProperty::CollectLeaves(const std::string& section, std::vector<std::string>& lines,
                               bool leavesOnly) const {
  TIni hostParameters = HostParameters();
  return CollectLeavesOf(hostParameters, section, lines, leavesOnly);
}

TIni SysProperty::HostParameters() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return tables_.host_parameters;
}

TIni SysProperty::DerivedTable() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return tables_.derived;
}

TIni SysProperty::City() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return tables_.city;
}

TIniPlus SysProperty::ReportContents() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return tables_.report_contents;
}

}  // namespace qvcom
