/*
 * Brings the stored listed files up to the revision marks of the host's current list.
 * UpdateProfile reads the old list, fetches the new one, lets ChangedFiles compare them and
 * fetches the changed files into memory; only when all have arrived does StoreAndSign write to
 * disk. It writes the files, then the list, then the digests, so a failed file save leaves the old
 * list in place, whose marks still differ at the next run.
 */
#include "sdk/engine/listed_files_update.h"

#include "framework/bindings/t_qv_com.h"
#include "framework/bindings/t_qv_crypt.h"
#include "framework/files/file_utils.h"
#include "framework/system/t_local_file.h"
#include "framework/types/base64.h"
#include "framework/types/qv_property.h"
#include "framework/types/str_util.h"
#include "framework/types/t_exception.h"
#include "qvplatform/log.h"
#include "sdk/dispatch/error_translation.h"
#include "sdk/engine/definition_file_lists.h"
#include "sdk/engine/listed_file_paths.h"

namespace {

// One changed file to fetch: the name asked of the host and where it is stored.
struct ChangedFile {
  std::string hostName;
  std::string localPath;
};

// A missing file is a normal start and gives an empty list; a file that exists but cannot be
// loaded throws the caller's failure text, so it is never taken for an empty list.
QVProperty LoadStoredList(const std::string& path, const char* failure) {
  QVProperty list;
  if (!IsFileExist(path)) return list;
  std::string text;
  if (g_QVCrypt == nullptr || !g_QVCrypt->LoadEncryptStream(path, text)) throw TException(failure);
  list.FromString(text, "\n");
  return list;
}

std::string RevisionOf(const std::string& value) {
  const size_t plus = value.find('+');
  return plus == std::string::npos ? std::string() : value.substr(plus + 1);
}

// Step 5: the changed entries of the new list, in key order.
std::vector<ChangedFile> ChangedFiles(const QVProperty& oldList, const QVProperty& newList) {
  std::vector<ChangedFile> changed;
  for (const auto& [rawKey, value] : newList) {
    const std::string key = StrUtil::Trim(rawKey);
    if (key.empty() || key[0] == '#') continue;
    const size_t plus = value.find('+');
    if (plus == std::string::npos) continue;
    const auto old = oldList.find(key);
    // Only the mark is compared: old "DCCFGFILE+12" against new "DCCFGFILE+13" is fetched, a
    // changed folder with the same mark is not. With no stored list every key is unknown, so
    // nothing is chosen here.
    if (old == oldList.end() || RevisionOf(old->second) == value.substr(plus + 1)) continue;
    ChangedFile file;
    file.hostName = value.substr(0, plus) + "/" + key;
    std::string error;
    // Both checks are needed: the host name includes the folder from the value, while the local
    // path is made from the key alone.
    if (!IsSafeHostName(file.hostName, error) || !ListedKeyLocalPath(key, file.localPath, error)) {
      platform::LogWarning("[UpdateProfile]" + error);
      continue;
    }
    changed.push_back(file);
  }
  return changed;
}

// contents must hold one entry per changed file, in the same order. Failures to store are thrown
// for UpdateProfile to prefix, while SignFiles returns its own text.
bool StoreAndSign(const std::vector<ChangedFile>& changed, const std::vector<std::string>& contents,
                  const std::string& newListText, std::string& error) {
  const std::string propDir = TLocalFile().GetPropDir();
  std::vector<std::string> names;
  for (size_t i = 0; i < changed.size(); ++i) {
    const std::string& path = changed[i].localPath;
    std::string folderError;
    if (!CreateListedFileFolders(propDir, path, folderError)) throw TException(folderError);
    if (!SaveEncryptedAtomically(path, contents[i])) throw TException("Save " + path + " failed!");
    names.push_back(changed[i].hostName);
  }
  // A fresh installation may lack the lists' folder; the first login makes it.
  const std::string listPath = DefinitionListPath(kDownloadListFile);
  std::string folderError;
  if (!CreateListedFileFolders(propDir, listPath, folderError)) throw TException(folderError);
  if (!SaveEncryptedAtomically(listPath, newListText))
    throw TException("Save FILESTOBEDOWNLOADED.TXT failed");
  return SignFiles(names, contents, error);
}

}  // namespace

// Contents are appended in the order of names, one per success, which lets callers match them by
// index; the first failure stops the loop and leaves the earlier contents in the vector. An empty
// list of names succeeds without a host call.
bool GetFile(const std::vector<std::string>& names, std::vector<std::string>& contents,
             std::string& error) {
  for (const std::string& name : names) {
    try {
      TQVCom* com = g_QVCom;
      if (com == nullptr) throw TException("SDK0191");
      std::string content;
      com->GetFile(name, content, false);
      contents.push_back(content);
    } catch (const TException& e) {
      // The library's text carries its values after it ("...%1 ;reason"): they are filled in
      // here, since the whole error is translated later only as plain text.
      error = "[GetFile]" + name + " error:" + TranslateErrorMessage(e.GetMessage(), false);
      return false;
    }
  }
  return true;
}

bool SignFiles(const std::vector<std::string>& names, const std::vector<std::string>& contents,
               std::string& error) {
  try {
    QVProperty digests;
    // An existing digest list that cannot be read must stop the step: saving a fresh one would
    // drop the digests of files not in names.
    if (IsFileExist(DefinitionListPath(kDigestListFile)) && !LoadDigestList(digests))
      throw TException("Load FILESSIGN.TXT failed!");
    for (size_t i = 0; i < names.size() && i < contents.size(); ++i) {
      const std::string digest =
          g_QVCrypt != nullptr ? Base64::Encode(g_QVCrypt->SEDigest(contents[i])) : std::string();
      digests[ListNameOfKey(names[i])] = digest;
    }
    if (!SaveDigestList(digests)) throw TException("Save FILESSIGN.TXT failed");
    return true;
  } catch (const TException& e) {
    error = "[SignFiles]" + e.GetMessage();
    return false;
  }
}

bool UpdateProfile(std::string& error) {
  try {
    const QVProperty oldList = LoadStoredList(DefinitionListPath(kDownloadListFile),
                                              "Load FILESTOBEDOWNLOADED.TXT failed!");
    std::vector<std::string> listText;
    if (!GetFile({std::string(kListedFileFolder) + "/" + kDownloadListFile}, listText, error))
      return false;
    QVProperty newList;
    newList.FromString(listText[0], "\n");
    // The result is dropped; the call only proves that an existing digest list can be read before
    // any stored file is overwritten.
    LoadStoredList(DefinitionListPath(kDigestListFile), "Read FILESSIGN.TXT failed!");
    const std::vector<ChangedFile> changed = ChangedFiles(oldList, newList);
    std::vector<std::string> names;
    for (const ChangedFile& file : changed) names.push_back(file.hostName);
    std::vector<std::string> contents;
    if (!GetFile(names, contents, error)) return false;
    return StoreAndSign(changed, contents, listText[0], error);
  } catch (const TException& e) {
    error = "[UpdateProfile]" + e.GetMessage();
    return false;
  }
}
