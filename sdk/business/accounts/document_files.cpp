/*
 * Decodes Base64 content and writes it into the receipt folder under a caller's name.
 * WriteDocumentFile tests the name first, then builds the path and writes, so a refused name
 * touches no file. The file system in use is held in one process-wide atomic pointer, where null
 * stands for the platform's default.
 */
#include "sdk/business/accounts/document_files.h"

#include <atomic>
#include <cerrno>

#include "framework/system/t_local_file.h"
#include "framework/types/base64.h"
#include "qvplatform/literal_text.h"

namespace acc_mgr {

namespace {

std::atomic<platform::FileSystem*> installedFileSystem{nullptr};

}  // namespace

platform::FileSystem& DocumentFileSystem() {
  // Loaded once, so the pointer tested is also the one dereferenced, even if another is installed
  // meanwhile.
  platform::FileSystem* installed = installedFileSystem.load();
  return installed != nullptr ? *installed : platform::DefaultFileSystem();
}

platform::FileSystem* SetDocumentFileSystem(platform::FileSystem* fileSystem) {
  return installedFileSystem.exchange(fileSystem);
}

bool IsSafeDocumentName(const std::string& name) {
  if (name.find_first_of("/\\") != std::string::npos) return false;
  if (name == "." || name == "..") return false;
  // A drive prefix ("C:") would make the name absolute on the system that stores the path.
  return name.size() < 2 || name[1] != ':';
}

std::string ReceiptPath(const std::string& name) { return TLocalFile().GetReceiptDir() + name; }

bool WriteDocumentFile(const std::string& name, const std::string& base64Content, QVString& error,
                       bool withErrorCode) {
  if (!IsSafeDocumentName(name)) {
    error = platform::Cp936(u8"文件名 ") + name + platform::Cp936(u8" 不合法,不能写到回单目录之外");
    return false;
  }
  const std::string path = ReceiptPath(name);
  // Cleared so that the code reported below cannot be left over from an earlier call.
  errno = 0;
  if (!DocumentFileSystem().WriteFile(path, Base64::Decode(base64Content)).ok()) {
    // Taken before the message is built, since that work may change errno.
    const int code = errno;
    error =
        platform::Cp936(u8"打开文件 ") + path + platform::Cp936(u8" 失败,请检查是否在其他地方打开");
    if (withErrorCode) error += platform::Cp936(u8".错误码: ") + std::to_string(code);
    return false;
  }
  return true;
}

std::string NumberedPartName(const std::string& name, int part) {
  const size_t point = name.rfind('.');
  // Without a point the number goes at the end: "scan", 2 gives "scan_2".
  const size_t split = point == std::string::npos ? name.size() : point;
  return name.substr(0, split) + "_" + std::to_string(part) + name.substr(split);
}

}  // namespace acc_mgr
