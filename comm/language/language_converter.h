// LanguageConverter: a thread's text conversion between the host and the user. Host texts are
// simplified Chinese in code page 936; direction kFromHost turns them into the user's language
// for display, kTowardsHost turns user texts back.
//
//   language name                                   character set   conversion
//   "Simplified Chinese" (any other name, the       134             none
//     default for an empty name)
//   "Traditional Chinese"                           136             GBK to traditional
//                                                                   characters from the host,
//                                                                   back to GBK towards it, on
//                                                                   the user's side in the
//                                                                   system's code page (BIG5 on
//                                                                   a traditional-Chinese one)
//   "English", "German", "French"                   0               dictionary, from the host
//   "Japanese"                                      128             dictionary, from the host
//
// Names compare exactly (letter case counts). The dictionary is the encrypted file
// install folder + "SysProp\Dict" + the name's first three characters + ".dat", key=value lines
// (host text = translation) separated by CR LF. The code tables "SysData\Big5ToGB.dat" and
// "SysData\GBToBig5.dat" must be present and whole for Traditional Chinese; they are read once, as
// bytes, and held, though the conversion itself does not consult them.
//
// Threads: threads that share a main thread's state share its converter; every member is
// guarded, so a dictionary reload on one thread never tears a conversion on another.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "comm/codec/host_text_converter.h"
#include "comm/language/encrypted_files.h"
#include "comm/text/key_value_text.h"
#include "qvplatform/file_system.h"

class TIni;
class TIniPlus;

namespace qvcom {

// The directions are the codec's (kTowardsHost, kFromHost), so that one converter serves both.
using ConvertDirection = HostTextDirection;

enum Charset : int {
  kCharsetWestern = 0,
  kCharsetJapanese = 128,
  kCharsetSimplified = 134,
  kCharsetTraditional = 136,
};

inline constexpr size_t kBig5ToGbTableSize = 27946;
inline constexpr size_t kGbToBig5TableSize = 47880;

class LanguageConverter {
 public:
  // Binds the crypto library's stream reader (TException "编码转换模块取加密函数地址时失败" when it
  // is missing), then SetLanguage (TException "编码转换模块设置语言时出错" when it fails).
  LanguageConverter(void* cryptoModule, const std::string& installFolder,
                    const std::string& language,
                    platform::FileSystem& files = platform::DefaultFileSystem());
  // The same over a reader of encrypted files of the caller's.
  LanguageConverter(std::shared_ptr<const EncryptedFiles> encryptedFiles,
                    const std::string& installFolder, const std::string& language,
                    platform::FileSystem& files = platform::DefaultFileSystem());
  LanguageConverter(const LanguageConverter&) = delete;
  LanguageConverter& operator=(const LanguageConverter&) = delete;

  // Keeps the name and its character set; for Traditional Chinese the code tables must load.
  // Loads the dictionary (its result does not count).
  bool SetLanguage(const std::string& language);
  bool LoadTables();
  // For the dictionary languages only (true, nothing loaded, for the others). A failed load keeps
  // the previous dictionary.
  bool LoadDictionary();

  // The conversion of one word or phrase.
  std::string ConvertWord(const std::string& text, int direction) const;
  // The conversion every caller uses: a closing punctuation mark is converted apart from the text
  // before it, so a dictionary holds phrases without their marks and still translates a phrase
  // that ends with one.
  std::string Convert(const std::string& text, int direction) const;
  // Every value, from the host; nothing for Simplified Chinese. A section "PBPVCCOD" is left as
  // it is for the dictionary languages.
  void ConvertIni(TIni& ini) const;
  // Every field value of every record, from the host; nothing for Simplified Chinese.
  void ConvertIniPlus(TIniPlus& ini) const;

  std::string language() const;
  int charset() const;
  bool HasTables() const;

 private:
  std::string Translate(const std::string& text) const;

  const std::shared_ptr<const EncryptedFiles> encrypted_files_;
  platform::FileSystem& files_;
  const std::string install_folder_;
  mutable std::mutex mutex_;
  std::string language_;
  int charset_ = kCharsetSimplified;
  TextMap dictionary_;
  std::optional<std::string> big5_to_gb_;
  std::optional<std::string> gb_to_big5_;
};

}  // namespace qvcom
