// The language converter.
#include "comm/language/language_converter.h"

#include <array>
#include <string_view>

#include "comm/language/chinese_text.h"
#include "framework/config/t_ini.h"
#include "framework/config/t_ini_plus.h"
#include "qvplatform/ascii.h"
#include "qvplatform/literal_text.h"
#include "qvplatform/log.h"
#include "framework/types/t_exception.h"

namespace qvcom {
namespace {

constexpr char kSimplifiedChinese[] = "Simplified Chinese";
constexpr char kUnconvertedSection[] = "PBPVCCOD";

struct LanguageRow {
  std::string_view name;
  int charset;
};

constexpr LanguageRow kLanguages[] = {
    {kSimplifiedChinese, kCharsetSimplified},
    {"Traditional Chinese", kCharsetTraditional},
    {"English", kCharsetWestern},
    {"German", kCharsetWestern},
    {"French", kCharsetWestern},
    {"Japanese", kCharsetJapanese},
};

// The match is exact, including case: "German" gives the western charset, while "german" or an
// unknown name falls back to simplified Chinese, for which texts pass unchanged.
int CharsetOf(const std::string& name) {
  for (const LanguageRow& row : kLanguages) {
    if (row.name == name) return row.charset;
  }
  return kCharsetSimplified;
}

bool IsDictionaryCharset(int charset) {
  return charset == kCharsetWestern || charset == kCharsetJapanese;
}

struct CodeTable {
  const char* file;
  size_t size;
};

constexpr CodeTable kBig5ToGb{"Big5ToGB.dat", kBig5ToGbTableSize};
constexpr CodeTable kGbToBig5{"GBToBig5.dat", kGbToBig5TableSize};

// The table's first `size` bytes, read as bytes; nothing (and a logged reason) when the file is
// missing or shorter.
std::optional<std::string> ReadCodeTable(platform::FileSystem& files, const std::string& folder,
                                         const CodeTable& table) {
  std::string bytes;
  if (!files.ReadFile(folder + "SysData\\" + table.file, &bytes).ok()) {
    platform::LogWarning(std::string("Open ") + table.file + " failed");
    return std::nullopt;
  }
  if (bytes.size() < table.size) {
    platform::LogWarning(std::string("Read ") + table.file + " failed");
    return std::nullopt;
  }
  // A longer file is accepted and cut, so a stored table has exactly the expected size.
  bytes.resize(table.size);
  return bytes;
}

constexpr std::string_view kAsciiMarks = ":.!?,";

// The full-width marks "：", "。", "！", "？", "，" in code page 936.
constexpr std::array<std::string_view, 5> kFullWidthMarks = {"\xA3\xBA", "\xA1\xA3", "\xA3\xA1",
                                                             "\xA3\xBF", "\xA3\xAC"};

// Whether the text's last two bytes start a character of their own (not the second byte of the
// character before them).
bool LastTwoBytesStartACharacter(std::string_view text) {
  // Walks from the start, since a byte alone does not tell whether it leads or ends a character.
  // For B0 A1 A3 BA the walk stops at 2, the start of the last pair, so the mark is real. For 41
  // B0 A3 BA it steps 0, 1, 3 and passes 2: A3 ends the character B0 A3, and the match was an
  // accident.
  size_t i = 0;
  while (i + 2 < text.size()) i += platform::IsHighByte(text[i]) ? 2 : 1;
  return i == text.size() - 2;
}

bool EndsWithFullWidthMark(std::string_view text) {
  // Needs at least two bytes, or the subtraction wraps around; Convert returns early for shorter
  // texts.
  const std::string_view tail = text.substr(text.size() - 2);
  for (std::string_view mark : kFullWidthMarks) {
    if (tail == mark) return LastTwoBytesStartACharacter(text);
  }
  return false;
}

}  // namespace

LanguageConverter::LanguageConverter(void* cryptoModule, const std::string& installFolder,
                                     const std::string& language, platform::FileSystem& files)
    : LanguageConverter(
          BindEncryptedFiles(cryptoModule, platform::Cp936(u8"编码转换模块取加密函数地址时失败")),
          installFolder, language, files) {}

LanguageConverter::LanguageConverter(std::shared_ptr<const EncryptedFiles> encryptedFiles,
                                     const std::string& installFolder, const std::string& language,
                                     platform::FileSystem& files)
    : encrypted_files_(std::move(encryptedFiles)), files_(files), install_folder_(installFolder) {
  // Only traditional Chinese with a missing or short code table fails here; a dictionary that
  // cannot be read does not stop the construction.
  if (!SetLanguage(language.empty() ? kSimplifiedChinese : language)) {
    throw TException(platform::Cp936(u8"编码转换模块设置语言时出错"));
  }
}

bool LanguageConverter::SetLanguage(const std::string& language) {
  int charset = kCharsetSimplified;
  {
    // The lock ends with this block because LoadTables and LoadDictionary take the same
    // non-recursive mutex; holding it across those calls would deadlock.
    std::lock_guard<std::mutex> lock(mutex_);
    language_ = language;
    charset_ = charset = CharsetOf(language);
  }
  const bool result = charset == kCharsetTraditional ? LoadTables() : true;
  LoadDictionary();
  return result;
}

// Loads each table at most once per successful read: if the first succeeds and the second fails,
// the next call reads only the second. The lock is dropped during file access so that other
// threads can go on converting.
bool LanguageConverter::LoadTables() {
  for (const auto& [table, member] :
       {std::pair{&kBig5ToGb, &big5_to_gb_}, std::pair{&kGbToBig5, &gb_to_big5_}}) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (member->has_value()) continue;
    }
    std::optional<std::string> bytes = ReadCodeTable(files_, install_folder_, *table);
    if (!bytes) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    *member = std::move(bytes);
  }
  return true;
}

bool LanguageConverter::LoadDictionary() {
  std::string path;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!IsDictionaryCharset(charset_)) return true;
    // The first three letters of the language choose the file: "German" reads DictGer.dat and
    // "Japanese" reads DictJap.dat.
    path = install_folder_ + "SysProp\\Dict" + language_.substr(0, 3) + ".dat";
  }
  const std::optional<std::string> text = encrypted_files_->Load(path);
  if (!text) return false;
  TextMap dictionary = ParseProperties(*text, "\r\n");
  std::lock_guard<std::mutex> lock(mutex_);
  // Parsing is done before the lock is taken, so readers wait only for the swap. The old map now
  // sits in the local variable, which is destroyed after the lock is released.
  dictionary_.swap(dictionary);
  return true;
}

std::string LanguageConverter::Translate(const std::string& text) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = dictionary_.find(text);
  return it != dictionary_.end() ? it->second : text;
}

std::string LanguageConverter::ConvertWord(const std::string& text, int direction) const {
  // charset() locks and unlocks before Translate locks again. Dictionary languages translate only
  // what comes from the host; text going to it passes unchanged.
  switch (charset()) {
    case kCharsetWestern:
    case kCharsetJapanese:
      return direction == kFromHost ? Translate(text) : text;
    case kCharsetTraditional:
      return direction == kFromHost ? GbToTraditional(text) : TraditionalToGb(text);
    default:
      return text;
  }
}

std::string LanguageConverter::Convert(const std::string& text, int direction) const {
  // Short texts are converted whole, which also keeps back() and the two-byte cuts below within
  // bounds.
  if (text.size() <= 2) return ConvertWord(text, direction);
  // The dictionary can hold a word without its punctuation: for "Name:" it is asked for "Name" and
  // the colon is put back. No boundary check is needed, as these ASCII marks are below 0x40 and so
  // never the second byte of a GBK or BIG5 character.
  if (kAsciiMarks.find(text.back()) != std::string_view::npos) {
    return ConvertWord(text.substr(0, text.size() - 1), direction) + text.back();
  }
  if (EndsWithFullWidthMark(text)) {
    // The mark is converted separately, so it too gets the form of the target code page.
    return ConvertWord(text.substr(0, text.size() - 2), direction) +
           ConvertWord(text.substr(text.size() - 2), direction);
  }
  return ConvertWord(text, direction);
}

void LanguageConverter::ConvertIni(TIni& ini) const {
  const int set = charset();
  if (set == kCharsetSimplified) return;
  for (const std::string& section : ini.ListSection()) {
    // Only the dictionary languages skip this section; for traditional Chinese it is converted
    // like the others.
    if (IsDictionaryCharset(set) && section == kUnconvertedSection) continue;
    TIni::EntryList entries = ini.GetSection(section);
    for (TIni::Entry& entry : entries) entry.second = Convert(entry.second, kFromHost);
    ini.ReplaceSection(section, std::move(entries));
  }
}

void LanguageConverter::ConvertIniPlus(TIniPlus& ini) const {
  if (charset() == kCharsetSimplified) return;
  for (const std::string& section : ini.ListSectionName()) {
    for (TIniPlus::Record& record : ini[section]) {
      // Values change in place through the references, while field names stay as they are, so
      // lookups by name still work.
      for (auto& field : record) field.second = Convert(field.second, kFromHost);
    }
  }
}

std::string LanguageConverter::language() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return language_;
}

int LanguageConverter::charset() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return charset_;
}

bool LanguageConverter::HasTables() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return big5_to_gb_.has_value() && gb_to_big5_.has_value();
}

}  // namespace qvcom
