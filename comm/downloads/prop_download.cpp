/*
 * Fetches files from the server and stores them under the property folder through the crypto
 * module's save function. Run compares two lists of "path+version" values and downloads the
 * collect files that are new or changed; SaveFiles fetches named files without any comparison.
 * Both paths end in Store, which makes the folders and writes one file. The state, both lists and
 * the file system are held by reference and must outlive the object.
 */
#include "comm/downloads/prop_download.h"

#include "comm/compression/lzw_codec.h"
#include "comm/downloads/collect_file.h"
#include "comm/downloads/property_paths.h"
#include "comm/server/server_calls.h"
#include "comm/state/com_messages.h"
#include "comm/state/crypto_entry_points.h"
#include "framework/types/t_exception.h"
#include "qvplatform/ascii.h"
#include "qvplatform/literal_text.h"

namespace qvcom {
namespace {

constexpr char kPublicPath[] = "public";
constexpr char kCollectFolder[] = "collectFile\\";

struct PathAndVersion {
  std::string path;
  std::string version;
};

// The value split at its first "+"; TException with the id and the value when it has none.
PathAndVersion SplitValue(const std::string& value, const char* invalidId) {
  // Only the first "+" divides: "public+12+3" gives the path "public" and the version "12+3".
  const size_t plus = value.find('+');
  if (plus == std::string::npos) throw TException(ComMessageWith(invalidId, {value}));
  return {value.substr(0, plus), value.substr(plus + 1)};
}

}  // namespace

TextMap FetchServerList(ThreadGlobalData& state, const std::string& serverFile, bool lfLines) {
  return ParseProperties(GetSvrFile(state, serverFile, false), lfLines ? "\n" : "\r\n");
}

PropDownload::PropDownload(ThreadGlobalData& state, const TextMap& serverList, TextMap& localList,
                           platform::FileSystem& files)
    : state_(state),
      root_(state.install_folder + kPropertyFolder),
      serverList_(serverList),
      localList_(localList),
      files_(files) {
  // Bound in the constructor, so a missing entry point fails before anything is downloaded, and
  // Store can call it unchecked.
  if (!BindCryptoEntry(state.crypto_module, kQvCryptOrdSaveEncryptStream, &saveEncryptStream_))
    throw TException(ComMessage(kPropDownloadEntryMissingId));
}

void PropDownload::Run() {
  TextMap result;
  for (const auto& [name, serverValue] : serverList_) {
    // Lower-casing both sides makes the comparisons ignore case; the new local list keeps the
    // lower-case form.
    const std::string value = platform::AsciiLower(serverValue);
    const PathAndVersion server = SplitValue(value, kServerValueInvalidId);
    // Entries outside "public" are neither fetched nor taken from the server's list.
    if (server.path != kPublicPath) continue;
    const std::string local = platform::AsciiLower(GetMapValue(localList_, name));
    if (!local.empty()) {
      const PathAndVersion held = SplitValue(local, kLocalValueInvalidId);
      if (held.path != server.path)
        throw TException(ComMessageWith(kPathMismatchId, {server.path, held.path}));
      // With "public+7" on the server, a local "public+7" is left alone and "public+6" is fetched;
      // a different path is an error, not an update.
      if (held.version != server.version) DownloadCollectFile(name);
    } else {
      // Only a first download gets the file name added to its error; the update above passes the
      // failure on unchanged.
      try {
        DownloadCollectFile(name);
      } catch (const TException& failure) {
        throw TException(platform::Cp936(u8"下载文件:") + name + platform::Cp936(u8"报错,") +
                         FilledComMessage(failure.GetMessage()));
      }
    }
    result[name] = value;
  }
  // Carries over the local entries that are not public. A public one that the server no longer
  // lists is dropped from the list, though its file is not deleted.
  for (const auto& [name, localValue] : localList_) {
    const std::string value = platform::AsciiLower(localValue);
    if (SplitValue(value, kAnyLocalValueInvalidId).path != kPublicPath) result[name] = value;
  }
  // Replaced only when everything has succeeded. After an exception the old versions still stand,
  // so files already stored are fetched again by the next run.
  localList_ = std::move(result);
}

void PropDownload::DownloadCollectFile(const std::string& name) {
  std::string text = GetSvrFile(state_, kCollectFolder + name, false);
  // A name with ".txt" anywhere in it, in any case, is taken as plain text; the content of any
  // other is LZW-expanded before parsing.
  if (platform::AsciiLower(name).find(".txt") == std::string::npos)
    text = CLzwCodec(CLzwCodec::kExpand, std::move(text)).Expand();
  std::vector<CollectEntry> entries = ParseCollectFile(text);
  // All names are checked before the first entry is stored, so a bad name in the last entry leaves
  // nothing written.
  for (CollectEntry& entry : entries) entry.name = CheckedPropertyName(entry.name);
  for (const CollectEntry& entry : entries) {
    // An entry without content writes nothing, so an existing file of that name keeps its text.
    if (!entry.content.empty()) Store(entry.name, entry.content);
  }
}

bool PropDownload::SaveFiles(const std::vector<std::string>& names) {
  std::vector<std::string> contents;
  std::vector<std::string> relativeNames;
  try {
    // The checked names serve for the local paths, while the server is asked with the names as
    // given; the shared index ties the two and the contents together.
    for (const std::string& name : names) relativeNames.push_back(CheckedPropertyName(name));
    contents = GetSvrFiles(state_, names, false);
    for (size_t i = 0; i < names.size(); ++i) Store(relativeNames[i], contents[i]);
  } catch (const TException&) {
    // The reason is lost here, as the caller gets only false. Files stored before the failure stay
    // on disk.
    return false;
  }
  return true;
}

void PropDownload::Store(const std::string& relativeName, const std::string& content) {
  const std::string path = root_ + relativeName;
  // The folders must exist before the save function runs; a 0 from it means failure.
  if (!MakeDirs(files_, root_, relativeName) ||
      saveEncryptStream_(path.c_str(), content.data(), static_cast<int32_t>(content.size())) == 0)
    throw TException(ComMessageWith(kDownloadFailedId, {kPropertyFolder + relativeName}));
}

}  // namespace qvcom
