/*
 * Keeps the property files and the downloadable files in step with the server and serves their
 * contents. PrepareDownloadList must come first on a thread's state: it fills the server and local
 * version tables that ReadSvrFiles compares. Both functions leave fetching and storing to
 * PropDownload and write a local list only after the downloads have succeeded. Failures end the
 * call with a TException.
 */
#include "comm/downloads/download_lists.h"

#include "comm/downloads/prop_download.h"
#include "comm/downloads/property_paths.h"
#include "comm/language/language_converter.h"
#include "comm/language/sys_property.h"
#include "comm/state/com_messages.h"
#include "comm/text/property_files.h"
#include "framework/types/t_exception.h"

namespace qvcom {
namespace {

constexpr char kLocalPropertyList[] = "SysData\\FilesToBeDownloaded.txt";
constexpr char kServerPropertyList[] = "collectFile\\FilesToBeDownloaded.txt";
constexpr char kServerDownloadList[] = "ToBeDownload.txt";
constexpr char kLocalDownloadList[] = "SysData\\ToBeDownload.txt";
constexpr char kSignedSection[] = "SIGNEDPRID";
constexpr char kNameSeparator[] = " ;";

}  // namespace

void PrepareDownloadList(ThreadGlobalData& state, platform::FileSystem& files) {
  const std::string install = state.install_folder;
  TextMap localList;
  // An unreadable local list counts as empty, so every public file on the server's list is fetched
  // anew.
  if (!ReadPropertyFile(files, install + kLocalPropertyList, &localList, false)) localList.clear();
  const TextMap serverList = FetchServerList(state, kServerPropertyList, true);
  // Run replaces localList through the reference. If it throws, the write below is not reached and
  // the list on disk stays as it was.
  PropDownload(state, serverList, localList, files).Run();
  if (!WritePropertyFile(files, install + kLocalPropertyList, localList))
    throw TException(ComMessage(kSavePropertyListFailedId));

  // Must follow the download, since it loads the tables from the files that may just have been
  // replaced. The dictionary and the signed section below in turn depend on the reloaded tables.
  if (!state.properties || !state.properties->LoadAll()) {
    if (state.properties) state.properties->ClearTables();
    throw TException(ComMessage(kReloadPropertiesFailedId));
  }
  if (state.converter) state.converter->LoadDictionary();
  state.signed_transactions = state.properties->GetSysParamSection(kSignedSection);

  state.server_downloads = FetchServerList(state, kServerDownloadList, true);
  if (!ReadPropertyFile(files, install + kLocalDownloadList, &state.local_downloads, true))
    throw TException(ComMessage(kOpenDownloadListFailedId));
}

std::vector<std::string> ReadSvrFiles(ThreadGlobalData& state, const std::string& names,
                                      platform::FileSystem& files) {
  if (names.empty()) throw TException(ComMessage(kNoFileNamesId));
  const std::vector<std::string> list = SplitString(names, kNameSeparator);
  std::vector<std::string> changed;
  std::vector<std::string> paths;
  // This pass only checks and collects, so one bad name stops the call before anything is fetched.
  // The paths keep the order of the names, which becomes the order of the result.
  for (const std::string& name : list) {
    const std::string serverVersion = GetMapValue(state.server_downloads, name);
    if (serverVersion.empty()) throw TException(ComMessage(kFileNotOnServerId));
    paths.push_back(state.install_folder + kPropertyFolder + CheckedPropertyName(name));
    // The test is for a difference, not for a newer version: server 4 against local 5 is fetched
    // as well.
    if (serverVersion != GetMapValue(state.local_downloads, name)) changed.push_back(name);
  }

  if (!changed.empty()) {
    if (!PropDownload(state, state.server_downloads, state.local_downloads, files)
             .SaveFiles(changed))
      throw TException(ComMessage(kDownloadFailedId));
    // Versions advance only after every changed file is stored; doing it earlier would mark a file
    // as current that never arrived.
    for (const std::string& name : changed)
      state.local_downloads[name] = state.server_downloads[name];
    if (!WritePropertyFile(files, state.install_folder + kLocalDownloadList, state.local_downloads))
      throw TException(ComMessage(kSaveDownloadListFailedId));
  }

  // All requested files are read back from disk, the unchanged ones too.
  std::vector<std::string> contents;
  for (const std::string& path : paths) {
    std::string content;
    if (!state.properties || !state.properties->LoadEncryptedText(path, content))
      throw TException(ComMessage(kReadLocalFileFailedId));
    // Without a zero byte find gives npos and the whole text is kept.
    contents.push_back(content.substr(0, content.find('\0')));
  }
  return contents;
}

}  // namespace qvcom
