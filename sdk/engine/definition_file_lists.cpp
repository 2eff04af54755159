/*
 * Turns the download list into a table from request name to local path, and fetches a listed file
 * from the host when a request needs it and it is not there yet. LoadDefinitionFileLists has to
 * run first, because EnsureDefinitionFile looks only in the two shared tables it fills. A fetch
 * stores the file and then its digest, and later calls skip the host only while both exist.
 */
#include "sdk/engine/definition_file_lists.h"

#include <mutex>

#include "framework/bindings/t_qv_com.h"
#include "framework/bindings/t_qv_crypt.h"
#include "framework/system/t_local_file.h"
#include "framework/files/file_utils.h"
#include "framework/types/base64.h"
#include "framework/types/qv_property.h"
#include "framework/types/qv_string.h"
#include "framework/types/str_util.h"
#include "framework/types/t_exception.h"
#include "qvplatform/log.h"
#include "sdk/definitions/definition_tables.h"
#include "sdk/engine/listed_file_paths.h"

namespace {

std::string PropDir() { return TLocalFile().GetPropDir(); }

QVProperty ReadList(const std::string& path, const char* failure) {
  std::string text;
  if (g_QVCrypt == nullptr || !g_QVCrypt->LoadEncryptStream(path, text)) throw TException(failure);
  QVProperty list;
  list.FromString(text, "\n");
  return list;
}

std::string DigestText(const std::string& content) {
  return g_QVCrypt != nullptr ? Base64::Encode(g_QVCrypt->SEDigest(content)) : std::string();
}

}  // namespace

std::string DefinitionListPath(const char* file) {
  return PropDir() + kListedFileFolder + "\\" + file;
}

bool ListedKeyLocalPath(const std::string& key, std::string& path, std::string& error) {
  return ListedFileLocalPath(PropDir(), std::string(kListedFileFolder) + "/" + key, path, error);
}

bool LoadDigestList(QVProperty& digests) {
  std::string text;
  if (g_QVCrypt == nullptr ||
      !g_QVCrypt->LoadEncryptStream(DefinitionListPath(kDigestListFile), text))
    return false;
  // Cleared only after a successful read, so a failed load leaves the caller's list as it was, and
  // a good one keeps no earlier entries.
  digests.clear();
  digests.FromString(text, "\n");
  return true;
}

bool SaveDigestList(const QVProperty& digests) {
  // One mutex for the whole process, shared by every caller, so two requests that fetch at once
  // cannot write the list together.
  static std::mutex writer;
  std::lock_guard<std::mutex> lock(writer);
  return SaveEncryptedAtomically(DefinitionListPath(kDigestListFile),
                                 digests.ToString("\n", false, true));
}

void LoadDefinitionFileLists() {
  const QVProperty listed =
      ReadList(DefinitionListPath(kDownloadListFile), "Read FILESTOBEDOWNLOADED.TXT failed!");
  QVProperty files;
  for (const auto& [rawKey, value] : listed) {
    const std::string key = StrUtil::Trim(rawKey);
    if (key.empty() || key[0] == '#') continue;
    std::string path;
    std::string error;
    // An unsafe key costs only its own entry; the rest of the list still loads.
    if (!ListedKeyLocalPath(key, path, error)) {
      platform::LogWarning(error);
      continue;
    }
    // A key "flow/abc.v1.ini" is entered as "ABC". When two keys give the same name, the one
    // reached last replaces the other.
    files[QVString(ListNameOfKey(key)).UpperCase()] = path;
  }
  g_propDefinitionFiles.Assign(files);
  g_propDefinitionDigests.Assign(
      ReadList(DefinitionListPath(kDigestListFile), "Read FILESSIGN.TXT failed!"));
}

bool EnsureDefinitionFile(const std::string& name) {
  if (!g_propDefinitionFiles.Contains(name)) return false;
  const std::string path = g_propDefinitionFiles.Get(name);
  // A file without a recorded digest is fetched again, even if it is present.
  if (g_propDefinitionDigests.Contains(name) && IsFileExist(path)) return true;
  // The host name: the path from its listed folder on, with "/" between the segments.
  const size_t folder = path.find(std::string(kListedFileFolder) + "\\");
  // A path ending in "DCCFGFILE\flow\abc.ini" becomes the host name "DCCFGFILE/flow/abc.ini"; the
  // property folder in front is dropped.
  std::string hostName = path.substr(folder == std::string::npos ? 0 : folder);
  for (char& c : hostName)
    if (c == '\\') c = '/';
  TQVCom* com = g_QVCom;
  if (com == nullptr) throw TException("SDK0191");
  std::string content;
  com->GetFile(hostName, content, false);
  std::string error;
  if (!CreateListedFileFolders(PropDir(), path, error)) throw TException(error);
  if (!SaveEncryptedAtomically(path, content)) throw TException("Save " + path + " failed!");
  // Recorded only after the file is stored, so a failed fetch or save adds no digest and the next
  // request tries again.
  const bool saved = g_propDefinitionDigests.SetAndSave(name, DigestText(content), SaveDigestList);
  if (!saved) throw TException("Save FILESSIGN.TXT failed");
  return true;
}

std::string GetDefinitionFilePath(const std::string& name) {
  return EnsureDefinitionFile(name) ? g_propDefinitionFiles.Get(name) : name;
}
