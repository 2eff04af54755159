// PropDownload: mirrors the bank's property files from its collect files, and stores named files
// of the download lists, encrypted, below the property folder (install folder + "SysProp\").
//
// Download list: collect file name -> value path "+" version, compared in lower case. Run walks
// the server list in name order; for the path "public" it downloads the collect file when the
// local list lacks the name or holds another version, and keeps name = value (lower case) in the
// result. Local entries of other paths survive; the local list becomes the result. The collect
// file is the server file "collectFile\" + name, LZW-expanded unless the name contains ".txt"
// (any case).
//
// Every file is written through the crypto library's SaveEncryptStream (ordinal 30), which
// replaces a file whole (temporary file, then rename), so a failed or partial write never
// leaves a damaged file. A failed write fails the download, so no version advances over a file
// that was not stored; the names of a collect file are all checked (property_paths.h) before
// its first file is written.
//
// Failures are TException with the texts of com_messages.h (QVCM161 to QVCM168, QVCM136 for a
// file that could not be stored, QVCM196 for an unsafe name) or those of the server calls. Lives
// for one export call on the calling thread's state.
#pragma once

#include <string>
#include <vector>

#include "comm/state/thread_global_data.h"
#include "qvcrypt/qvcrypt_ordinals.h"
#include "qvplatform/file_system.h"

namespace qvcom {

// The server file parsed as key=value lines separated by LF (with `lfLines`) or CR LF; the
// texts of GetSvrFile on failure.
TextMap FetchServerList(ThreadGlobalData& state, const std::string& serverFile, bool lfLines);

class PropDownload {
 public:
  // The lists are the caller's and must outlive the object. TException QVCM161 when the crypto
  // module lacks SaveEncryptStream.
  PropDownload(ThreadGlobalData& state, const TextMap& serverList, TextMap& localList,
               platform::FileSystem& files = platform::DefaultFileSystem());

  void Run();
  void DownloadCollectFile(const std::string& name);
  // Fetches the named files in one exchange and stores them; false, nothing stored, when the
  // fetch fails or a name is unsafe; false when a file cannot be stored.
  bool SaveFiles(const std::vector<std::string>& names);

 private:
  void Store(const std::string& relativeName, const std::string& content);

  ThreadGlobalData& state_;
  const std::string root_;
  const TextMap& serverList_;
  TextMap& localList_;
  platform::FileSystem& files_;
  QvCryptSaveStreamFn saveEncryptStream_ = nullptr;
};

}  // namespace qvcom
