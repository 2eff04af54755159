// The installer's copy worker: copies the installer's whole folder tree into the install folder
// on a thread of its own, reporting each file it reaches to the wizard window by a posted
// progress message (1124) that carries the file's target folder and name with it, so nothing is
// shared with the window while it runs.
//
// | wParam                      | lParam | meaning                                            |
// |-----------------------------|--------|----------------------------------------------------|
// | -1 to 9999                  | 0      | share of the bytes reached, ten-thousandths less 1 |
// | 10000                       | 0      | the copy finished                                  |
// | 10000                       | 1      | the copy stopped (a failure or Abort)              |
//
// Rules of the copy: a file directly in a top-level "SysProp" folder (any letter case), or whose
// target lies under a "sysprop" folder, is installed only when it is not there yet; a program or
// library identical in size, version and time (IsSameBinary) is left alone; a file named exactly
// as an entry of the System32 list goes into the system folder; everything else is overwritten.
// A failed copy asks Abort/Retry/Ignore.
//
// The install folder's tree is made without following links: a symbolic link where a folder or
// file of the package belongs is removed and replaced, never written through, so the copy writes
// nowhere but into the install folder (and the system folder's listed files). Only regular files
// and folders of the package are copied: an entry that is a link or a special file stops the copy
// with an error box (CheckPackage refuses such a package before the copy starts). The top-level
// entries reached (files of the system folder aside) are written, each followed by "\", as the
// uninstall list "Uninstall.un", every byte shifted by kUninstallListOffset.
//
// Threads: a CopyJob runs on the worker thread only. The window pauses it between files through
// the WorkerGate while it asks the user, and tells it to quit.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "qvplatform/file_system.h"

inline constexpr uint32_t kCopyProgressMessage = 1124;
inline constexpr int64_t kCopyFinished = 10000;
// The byte offset of the uninstall list, shared with the uninstaller that reads it.
inline constexpr uint8_t kUninstallListOffset = 7;
inline constexpr char kUninstallListFile[] = "Uninstall.un";

struct CopyProgress {
  int64_t wParam = 0;
  int64_t lParam = 0;
  std::string folder;  // the current target folder, with its closing separator
  std::string file;    // the current target file name
};

// Where the worker posts its messages; safe to call from the worker thread.
class ProgressTarget {
 public:
  virtual ~ProgressTarget() = default;
  virtual void PostCopyProgress(CopyProgress message) = 0;
};

// A thread-safe queue of progress messages, for a window loop that takes them one at a time.
class CopyProgressQueue final : public ProgressTarget {
 public:
  void PostCopyProgress(CopyProgress message) override;
  // The next message; waits until one arrives.
  CopyProgress Wait();
  std::optional<CopyProgress> TryTake();

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<CopyProgress> messages_;
};

// Pause, resume and quit of the worker, checked between files.
class WorkerGate {
 public:
  void Pause();
  void Resume();
  void Quit();
  // Waits while paused; false once the worker was told to quit.
  bool Proceed();
  // Whether the worker was told to quit (does not wait).
  bool Quitting();

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool paused_ = false;
  bool quit_ = false;
};

// The refusals of a package entry that is a symbolic link or a special file, in the language the
// operator chose (Setup.xml's Interface texts PackageLink and PackageSpecial); "_$Path" in a text
// stands for the entry's path. The defaults are the English texts.
struct PackageRefusalTexts {
  std::string link =
      "The installation package holds \"_$Path\", which is a symbolic link. A package may hold "
      "only files and folders: the installation is refused.";
  std::string special =
      "The installation package holds \"_$Path\", which is a special file (a pipe, socket or "
      "device). A package may hold only files and folders: the installation is refused.";
};

struct CopyParameters {
  ProgressTarget* window = nullptr;
  std::string source;       // the installer's folder
  std::string destination;  // the install folder, with its closing separator
  PackageRefusalTexts refusals;
};

// The refusal text of a package entry that is a symbolic link or a special file.
std::string PackageEntryRefusal(const std::string& path, platform::EntryKind kind,
                                const PackageRefusalTexts& texts = {});
// The refusal of the package in `folder` when any entry of it is neither a regular file nor a
// folder; empty otherwise.
std::string CheckPackage(const std::string& folder,
                         platform::FileSystem& fs = platform::DefaultFileSystem(),
                         const PackageRefusalTexts& texts = {});

class CopyJob {
 public:
  CopyJob(CopyParameters parameters, WorkerGate& gate, std::string system32List,
          std::string systemDir, platform::FileSystem& fs = platform::DefaultFileSystem());

  // The whole run: the total size, the copy, the final message. The body of the worker thread.
  void Run();

  // Copies the tree below `source` into `destination` (relative to the root source folder, the
  // source of the first call); false when a copy failed for good or the worker was told to quit.
  bool CopyTree(const std::string& source, const std::string& destination, uint64_t total,
                bool topLevel, int depth = 0);
  // Copies one regular file (a link or special file is not read) to `relative` below `root`,
  // replacing what is there without following a link (FileSystem::WriteFileInTree); on failure
  // asks Abort (false), Retry or Ignore (true). A worker told to quit asks nothing: the wizard no
  // longer waits for an answer.
  bool CopyOneFile(const std::string& source, const std::string& root, const std::string& relative);

  // The progress value of a share of the bytes: ten-thousandths less one, at most 9999 (a tree
  // that grew while copying never reports the end early); -1 while nothing is counted.
  static int64_t ProgressValue(uint64_t counted, uint64_t total);

 private:
  void CopyFileEntry(const std::string& path, const std::string& rel, uint64_t total, bool topLevel,
                     std::string& uninstallList, bool& ok);

  CopyParameters parameters_;
  WorkerGate& gate_;
  std::vector<std::string> system32_;
  std::string systemDir_;
  platform::FileSystem& fs_;
  std::string rootSource_;
  uint64_t bytesCounted_ = 0;
};
