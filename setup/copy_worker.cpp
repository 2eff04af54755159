/*
 * Copies the installer's tree into the install folder on a worker thread. Run measures the source,
 * CopyTree walks it depth first, CopyFileEntry picks each file's target and decides whether it may
 * stay as it is, and CopyOneFile reads and writes it. Progress leaves through the ProgressTarget,
 * whose queue hands messages to the window's thread, while the WorkerGate carries pause and quit
 * the other way. CheckPackage is a separate walk that looks for links and special files without
 * copying.
 */
#include "setup/copy_worker.h"

#include <algorithm>
#include <memory>

#include "framework/files/file_utils.h"
#include "qvplatform/paths.h"
#include "setup/setup_boxes.h"
#include "setup/system_utilities.h"
#include "setup/text_functions.h"

namespace {

// Programs and scripts keep being runnable after the copy; every other file is plain data.
int InstalledFileMode(const std::string& content) {
  // rfind with position 0 can match only at the start, so this is a prefix test. The literal is
  // split because the E after \x7f would otherwise be read as another hex digit.
  const bool runnable = content.rfind(
                            "\x7f"
                            "ELF",
                            0) == 0 ||
                        content.rfind("#!", 0) == 0;
  return runnable ? 0755 : 0644;
}

// Matches only files directly in the folder: "SysProp/a.ini" gives "SYSPROP" once the closing
// separator is cut, but "SysProp/x/a.ini" does not match and is left to TargetUnderSysProp.
bool IsSysPropFolder(const std::string& rel) {
  const std::string_view folder = platform::PathFolder(rel);
  return !folder.empty() && ToUpper(std::string(folder.substr(0, folder.size() - 1))) == "SYSPROP";
}

bool TargetUnderSysProp(const std::string& target) {
  return ToLower(platform::ToLinuxPath(target)).find("/sysprop/") != std::string::npos;
}

// The entry itself, not what a link points to; kMissing also when it cannot be told.
platform::EntryKind KindOf(const std::string& path, platform::FileSystem& fs) {
  platform::EntryKind kind = platform::EntryKind::kMissing;
  (void)fs.KindOf(path, &kind);
  return kind;
}

// An installed file that the copy may leave alone: a regular file. A link in its place is
// replaced, never kept or written through.
bool InstalledFileThere(const std::string& target, platform::FileSystem& fs) {
  // A target whose kind cannot be told counts as not there, so it is written rather than kept.
  return KindOf(target, fs) == platform::EntryKind::kFile;
}

// The first entry below `folder` (at most `depth` levels down) that is neither a regular file nor
// a folder, in the copy's order; empty when there is none.
std::string FirstForeignEntry(const std::string& folder, platform::FileSystem& fs, int depth,
                              const PackageRefusalTexts& texts) {
  std::vector<platform::FolderEntry> entries;
  if (depth > kMaxFolderDepth || !fs.ListFolder(folder, &entries).ok()) return {};
  for (const platform::FolderEntry& entry : entries) {
    const std::string path = platform::JoinPath(folder, entry.name);
    const platform::EntryKind kind = KindOf(path, fs);
    // KindOf reports a link as a link, so the walk never descends through one and cannot leave the
    // package or circle in it.
    if (kind == platform::EntryKind::kFolder) {
      std::string found = FirstForeignEntry(path, fs, depth + 1, texts);
      if (!found.empty()) return found;
    } else if (kind == platform::EntryKind::kLink || kind == platform::EntryKind::kOther) {
      return PackageEntryRefusal(path, kind, texts);
    }
  }
  return {};
}

}  // namespace

// Every kind but kLink gets the special-file text, so callers pass only kLink or kOther.
std::string PackageEntryRefusal(const std::string& path, platform::EntryKind kind,
                                const PackageRefusalTexts& texts) {
  return ReplaceAll(kind == platform::EntryKind::kLink ? texts.link : texts.special, "_$Path", path,
                    true);
}

std::string CheckPackage(const std::string& folder, platform::FileSystem& fs,
                         const PackageRefusalTexts& texts) {
  return FirstForeignEntry(folder, fs, 0, texts);
}

void CopyProgressQueue::PostCopyProgress(CopyProgress message) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    messages_.push_back(std::move(message));
  }
  // Notified after the lock is released, so a woken reader does not run straight into a held
  // mutex.
  arrived_.notify_all();
}

CopyProgress CopyProgressQueue::Wait() {
  std::unique_lock<std::mutex> lock(mutex_);
  // The predicate covers a message posted before the wait began as well as spurious wake-ups.
  arrived_.wait(lock, [this] { return !messages_.empty(); });
  CopyProgress message = std::move(messages_.front());
  messages_.pop_front();
  return message;
}

std::optional<CopyProgress> CopyProgressQueue::TryTake() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (messages_.empty()) return std::nullopt;
  CopyProgress message = std::move(messages_.front());
  messages_.pop_front();
  return message;
}

// Takes effect at the worker's next Proceed; a file already being copied is finished first. Nobody
// waits for a pause to begin, so there is no notification.
void WorkerGate::Pause() {
  std::lock_guard<std::mutex> lock(mutex_);
  paused_ = true;
}

void WorkerGate::Resume() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    paused_ = false;
  }
  changed_.notify_all();
}

// Final: nothing sets quit_ back. The notification also frees a worker held in a pause.
void WorkerGate::Quit() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
    paused_ = false;
  }
  changed_.notify_all();
}

bool WorkerGate::Quitting() {
  std::lock_guard<std::mutex> lock(mutex_);
  return quit_;
}

bool WorkerGate::Proceed() {
  std::unique_lock<std::mutex> lock(mutex_);
  // quit_ is tested beside paused_, so a Pause that comes after Quit cannot hold the worker.
  changed_.wait(lock, [this] { return !paused_ || quit_; });
  return !quit_;
}

// The gate, the file system and the window behind parameters.window are not owned and must outlive
// the job. systemDir_ gets its closing separator here because file names are appended to it
// directly.
CopyJob::CopyJob(CopyParameters parameters, WorkerGate& gate, std::string system32List,
                 std::string systemDir, platform::FileSystem& fs)
    : parameters_(std::move(parameters)),
      gate_(gate),
      systemDir_(platform::WithClosingSeparator(systemDir)),
      fs_(fs) {
  SplitString(system32List, system32_, " ;");
}

// With 50 of 200 bytes, 0.25 * 10000 - 1 gives 2499; all bytes give 9999, and an empty total gives
// -1. The upper bound matters because readers take kCopyFinished as the end of the copy.
int64_t CopyJob::ProgressValue(uint64_t counted, uint64_t total) {
  const double share = total == 0 ? 0.0 : static_cast<double>(counted) / static_cast<double>(total);
  const double value = share * 10000.0 - 1.0;
  return std::clamp<int64_t>(static_cast<int64_t>(std::min(value, 9999.0)), -1, kCopyFinished - 1);
}

void CopyJob::Run() {
  const uint64_t total = GetFolderSize(parameters_.source, fs_);
  const bool ok = CopyTree(parameters_.source, parameters_.destination, total, true);
  // This also waits out a pause, so the final message is not posted before Resume.
  if (!gate_.Proceed()) return;  // the wizard has ended: nobody reads the result
  parameters_.window->PostCopyProgress({kCopyFinished, ok ? 0 : 1, {}, {}});
}

bool CopyJob::CopyTree(const std::string& source, const std::string& destination, uint64_t total,
                       bool topLevel, int depth) {
  // Set once by the first call. Deeper calls cut their paths against this same root, which is why
  // destination is passed down unchanged: with root "/pkg/", "/pkg/Bin/a" becomes "Bin/a".
  if (rootSource_.empty()) rootSource_ = platform::WithClosingSeparator(source);
  std::vector<platform::FolderEntry> entries;
  if (depth > kMaxFolderDepth || !fs_.ListFolder(source, &entries).ok()) return true;
  std::string uninstallList;
  bool ok = true;
  for (const platform::FolderEntry& entry : entries) {
    if (!gate_.Proceed()) return false;
    const std::string path = platform::JoinPath(source, entry.name);
    const std::string rel = path.substr(std::min(rootSource_.size(), path.size()));
    // The entry itself, not what a link points to: only files and folders are copied.
    const platform::EntryKind kind = KindOf(path, fs_);
    if (kind == platform::EntryKind::kFolder) {
      if (topLevel) uninstallList += rel + "\\";
      (void)fs_.CreateFolderInTree(destination, rel);
      if (!CopyTree(path, destination, total, false, depth + 1)) return false;
      continue;
    }
    // An entry of kind kMissing is not refused here; it goes on to CopyFileEntry like a file.
    if (kind == platform::EntryKind::kLink || kind == platform::EntryKind::kOther) {
      if (!gate_.Quitting()) {
        ShowSetupBox(PackageEntryRefusal(path, kind, parameters_.refusals),
                     platform::MessageBoxIcon::kError);
      }
      return false;
    }
    CopyFileEntry(path, rel, total, topLevel, uninstallList, ok);
    if (!ok) return false;
  }
  // Reached only when the whole walk succeeded, so a stopped copy writes no list. A folder "Bin"
  // and a file "a.txt" give "Bin\a.txt\" before the shift.
  if (topLevel) {
    std::string shifted = uninstallList;
    // The sum is cut back to one byte, so high values wrap: 'B' (66) becomes 'I' (73), and 252
    // becomes 3. Undoing it needs the same wrap-around.
    for (char& c : shifted) c = static_cast<char>(static_cast<uint8_t>(c) + kUninstallListOffset);
    WriteToFile(destination + kUninstallListFile, shifted, "w+t", fs_);
  }
  return true;
}

void CopyJob::CopyFileEntry(const std::string& path, const std::string& rel, uint64_t total,
                            bool topLevel, std::string& uninstallList, bool& ok) {
  const std::string name(platform::PathFileName(path));
  std::string target = parameters_.destination + rel;
  // Compared by bare name, with letter case, at any depth of the package; a match drops its
  // subfolder and lands directly in systemDir_.
  const bool systemFile = std::find(system32_.begin(), system32_.end(), name) != system32_.end();
  if (systemFile) target = systemDir_ + name;
  if (topLevel && !systemFile) uninstallList += rel + "\\";

  uint64_t size = 0;
  // Counted before the checks below, so files that are left alone still move the progress on
  // towards the total.
  if (fs_.FileSize(path, &size).ok()) bytesCounted_ += size;
  parameters_.window->PostCopyProgress({ProgressValue(bytesCounted_, total), 0,
                                        std::string(platform::PathFolder(target)),
                                        std::string(platform::PathFileName(target))});

  // ok comes in true from CopyTree, so each early return below counts as success.
  const bool there = InstalledFileThere(target, fs_);
  if (IsSysPropFolder(rel) && there) return;
  if (there && IsSameBinary(path, target, fs_)) return;
  if (TargetUnderSysProp(target) && there) return;
  ok = systemFile ? CopyOneFile(path, systemDir_, name)
                  : CopyOneFile(path, parameters_.destination, rel);
}

bool CopyJob::CopyOneFile(const std::string& source, const std::string& root,
                          const std::string& relative) {
  // Retry starts over from opening the source, so a file mended in the meantime is read afresh.
  // The content is held whole in memory, since its first bytes decide the mode.
  for (;;) {
    std::string content;
    std::unique_ptr<platform::RegularFile> file;
    platform::FsStatus status = fs_.OpenRegularFile(source, &file);
    if (status.ok()) status = file->Read(0, static_cast<size_t>(file->Size()), &content);
    if (status.ok()) {
      status = fs_.WriteFileInTree(root, relative, content, InstalledFileMode(content));
    }
    if (status.ok()) return true;
    if (gate_.Quitting()) return false;
    switch (AskAbortRetryIgnore(root + relative + "\n" + status.error())) {
      case platform::MessageBoxButton::kRetry:
        continue;
      case platform::MessageBoxButton::kIgnore:
        // Ignore reports success, so the walk goes on and the final message can still say the copy
        // finished.
        return true;
      default:
        return false;
    }
  }
}
