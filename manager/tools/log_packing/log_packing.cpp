/*
 * Collects one day's logs in a work folder, packs them into a zip there and deletes the copies.
 * Run drives the steps in a fixed order, PrepareWorkFolder, CopyLogs, Pack and RemoveCopies, and
 * each works on what the one before left on disk. ClassifyLogFile decides by name whether CopyLog
 * gets a reader that passes the text on as it is or one that decodes it. A step reports failure by
 * an empty path or false, and Run then ends with a message.
 */
#include "manager/tools/log_packing/log_packing.h"

#include <utility>
#include <vector>

#include "framework/common/common_helpers.h"
#include "framework/files/file_utils.h"
#include "framework/system/manager_helpers.h"
#include "manager/core/options/manager_options.h"
#include "manager/tools/log_viewer/comm_log_reader.h"
#include "manager/tools/zip/memory_zip.h"
#include "qvplatform/ascii.h"
#include "qvplatform/paths.h"

namespace manager {
namespace {

constexpr char kWorkFolderName[] = "QVSDKTemp";
constexpr int kPrivateFolderMode = 0700;
constexpr int kPrivateFileMode = 0600;

bool Holds(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// A ".txt" file, the extension's letter case ignored as the file search did.
bool IsTextFile(const platform::FolderEntry& entry) {
  // The length test comes first, since substr would throw on a name shorter than four characters.
  // A file named just ".txt" counts.
  const std::string& name = entry.name;
  return !entry.is_folder && name.size() >= 4 &&
         platform::AsciiEqualNoCase(std::string_view(name).substr(name.size() - 4), ".txt");
}

std::vector<std::string> TextFilesOf(platform::FileSystem& fs, const std::string& folder) {
  std::vector<platform::FolderEntry> entries;
  std::vector<std::string> names;
  // A folder that cannot be listed gives the same empty result as one without text files.
  if (folder.empty() || !fs.ListFolder(folder, &entries).ok()) return names;
  for (const platform::FolderEntry& entry : entries) {
    if (IsTextFile(entry)) names.push_back(entry.name);
  }
  return names;
}

// A lone "/" is kept, so the root does not become an empty path.
std::string WithoutClosingSeparator(std::string folder) {
  while (folder.size() > 1 && platform::IsPathSeparator(folder.back())) folder.pop_back();
  return folder;
}

}  // namespace

PackedCopy ClassifyLogFile(const std::string& name, const std::string& day) {
  // This test has to come first: a "CommCheckLog" name with the day also meets the next one and
  // would be decoded. A "SysLog" file needs no day in its name.
  if (Holds(name, "SysLog") || (Holds(name, "CommCheckLog") && Holds(name, day))) {
    return PackedCopy::kPlain;
  }
  if (Holds(name, day) && !Holds(name, "plain")) return PackedCopy::kDecoded;
  return PackedCopy::kLeftOut;
}

LogPacking::LogPacking(LogEntryDecoder& decoder, platform::FileSystem& fs, Clock clock,
                       std::string workFolder)
    : decoder_(decoder), fs_(fs), clock_(std::move(clock)), workFolder_(std::move(workFolder)) {}

void LogPacking::Run() {
  // Read once, so the year folder, the day and the archive's name agree even when midnight passes
  // during the run.
  const LocalStamp stamp = ToLocalStamp(clock_());
  const std::string day = DayText(stamp);
  const std::string logFolder = GetLogFolder(kManagerAppName);
  // Without an installation there is no log folder, and nothing is read from the current folder.
  const std::string yearFolder = logFolder.empty() ? std::string() : logFolder + YearText(stamp);
  // Emptied before the copying, because packing takes the text files it finds there, whichever run
  // made them.
  const std::string work = PrepareWorkFolder();
  if (work.empty()) {
    ShowErrorMessage("SDKM191", "");
    return;
  }
  if (!CopyLogs(yearFolder, day, work)) return;
  const std::string archive = Pack(work, day, stamp);
  if (archive.empty()) {
    ShowInfoMessage(LocalizeMessage("SDKM196", true) + WithoutClosingSeparator(work), "");
    return;
  }
  // Only after the archive is written, since Pack reads the copies from disk.
  RemoveCopies(work);
  ShowInfoMessage(LocalizeMessage("SDKM195", true) + archive, "");
}

std::string LogPacking::PrepareWorkFolder() {
  std::string work = workFolder_;
  if (work.empty()) {
    std::string data;
    if (!platform::UserDataFolder(&data).ok()) return std::string();
    work = platform::JoinPath(data, kWorkFolderName);
  }
  work = platform::WithClosingSeparator(work);
  if (fs_.IsFolder(work)) {
    // Old copies and archives go; what cannot be removed is left, as the command did.
    static_cast<void>(DeleteDir(work, false, fs_));
    // Set again for a folder that was already there, whose mode may differ. A refusal does not
    // stop the run.
    static_cast<void>(fs_.SetPermissions(work, kPrivateFolderMode));
    return work;
  }
  if (!fs_.CreateFolder(work).ok()) return std::string();
  static_cast<void>(fs_.SetPermissions(work, kPrivateFolderMode));
  return work;
}

bool LogPacking::CopyLogs(const std::string& yearFolder, const std::string& day,
                          const std::string& work) {
  const std::vector<std::string> names = TextFilesOf(fs_, yearFolder);
  if (names.empty()) {
    ShowErrorMessage("SDKM192", "");
    return false;
  }
  for (const std::string& name : names) {
    const std::string source = platform::JoinPath(yearFolder, name);
    const std::string target = work + name;
    const PackedCopy kind = ClassifyLogFile(name, day);
    if (kind == PackedCopy::kLeftOut) continue;
    // Both readers hand their text to the same kind of sink, so CopyLog need not know whether it
    // was decoded.
    const bool copied =
        kind == PackedCopy::kPlain
            ? CopyLog(source, target,
                      [&](const std::string& path, const StretchSink& sink) {
                        return ReadFileInStretches(fs_, path, sink);
                      })
            : CopyLog(source, target, [&](const std::string& path, const StretchSink& sink) {
                return DecodeCommLogFile(fs_, path, decoder_, sink);
              });
    // The first failure ends the copying. CopyLog has shown its box by then, so Run returns
    // without another.
    if (!copied) return false;
  }
  return true;
}

bool LogPacking::CopyLog(const std::string& source, const std::string& target,
                         const LogReader& read) {
  ChunkedFileWriter copy(fs_, target);
  bool written = copy.Create();
  // The sink's result tells the reader whether the part was written, so that it can stop. After a
  // failed Create nothing is read.
  const bool whole = written && read(source, [&](const std::string& text) {
                       written = copy.Add(text);
                       return written;
                     });
  // A failed Flush counts as a write failure even when the whole log was read.
  written = written && copy.Flush();
  // Writing is checked first, because a sink that answers false can make the reader fail as well,
  // and the box would then blame the log.
  if (!written) {
    ShowErrorMessage("SDKM164", "");
  } else if (!whole) {
    ShowErrorMessage("SDKM193", "");
  }
  return written && whole;
}

std::string LogPacking::Pack(const std::string& work, const std::string& day,
                             const LocalStamp& stamp) {
  // The folder itself is packed, with the archive written inside it.
  return PackOurselves(work, WithoutClosingSeparator(work) + "/" + day + ".zip", stamp);
}

std::string LogPacking::PackOurselves(const std::string& work, const std::string& archive,
                                      const LocalStamp& stamp) {
  // Entries lie under the work folder's own name, such as "QVSDKTemp/SysLog.txt". The closing
  // separator is taken off first so that the path's last part is that name.
  const std::string prefix =
      std::string(platform::PathFileName(WithoutClosingSeparator(work))) + "/";
  MemoryZipWriter zip(stamp);
  for (const std::string& name : TextFilesOf(fs_, work)) {
    std::string content;
    // One file that cannot be read or added gives up the whole archive. Nothing is on disk yet at
    // this point, as the bytes are written in one go after Finish.
    if (!fs_.ReadFile(work + name, &content).ok() || !zip.Add(prefix + name, content)) {
      return std::string();
    }
  }
  std::string bytes;
  if (!zip.Finish(&bytes) || !fs_.WriteFile(archive, bytes, kPrivateFileMode).ok()) {
    return std::string();
  }
  return archive;
}

// Picks by the ".txt" ending, which spares the archive in the same folder. A copy that cannot be
// deleted is left without a message.
void LogPacking::RemoveCopies(const std::string& work) {
  for (const std::string& name : TextFilesOf(fs_, work)) {
    static_cast<void>(fs_.DeleteFile(work + name));
  }
}

}  // namespace manager
