// The one seam through which the system touches files and folders, in the manner of leveldb's Env.
//
// Every path argument is a text in Windows or Linux form and goes through ResolvePath
// (qvplatform/paths.h): "\" becomes "/" and letter case is matched case-insensitively where the
// exact path does not exist. Every call returns an FsStatus (qvplatform/fs_status.h) whose error
// text names the path; out-parameters are written only on success.
//
// Files that come from outside the system's control (an installer's package, an install folder
// others may write, a plug-in folder) are reached with the calls that never follow a symbolic
// link where it matters: KindOf tells an entry without following it, OpenRegularFile reads only a
// regular file, and CreateFolderInTree and WriteFileInTree make a tree's folders and files without
// writing through a link.
//
// DefaultFileSystem() is the real implementation. ForwardingFileSystem passes every call to
// another FileSystem, so that a test overrides one call to inject a fault (tests never use file
// modes for that: CI runs as root). WriteFile is built on the virtual calls WriteNewFile,
// RenameFile and DeleteFile, so a fault injected into any of them reaches it too.
//
// Threads: the real implementation keeps no state and may be used from any thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "qvplatform/api.h"
#include "qvplatform/fs_status.h"
#include "qvplatform/private_file.h"

namespace platform {

struct FolderEntry {
  std::string name;
  bool is_folder = false;  // a folder, or a symbolic link to one

  bool operator==(const FolderEntry&) const = default;
};

// What an entry is, told without following a symbolic link.
enum class EntryKind {
  kMissing,
  kFile,  // a regular file
  kFolder,
  kLink,   // a symbolic link, whatever it points to
  kOther,  // a FIFO, socket or device
};

// A regular file opened by FileSystem::OpenRegularFile, read by offset so that a caller takes
// only the parts it needs. One thread at a time.
class QVP_API RegularFile {
 public:
  virtual ~RegularFile();
  // The file's size when it was opened.
  virtual uint64_t Size() const = 0;
  // Up to `length` bytes from `offset` (fewer where the file ends). The caller bounds `length`:
  // that much memory is taken.
  virtual FsStatus Read(uint64_t offset, size_t length, std::string* contents) = 0;
};

class QVP_API FileSystem {
 public:
  // For WriteFile: keep the permission bits of the file it replaces; a new file gets 0666 less
  // the process umask. For WriteNewFile: 0666 less the umask.
  static constexpr int kKeepMode = -1;

  virtual ~FileSystem();

  // Whether a file or folder is there (a symbolic link counts by what it points to).
  virtual bool Exists(std::string_view path) = 0;
  virtual bool IsFolder(std::string_view path) = 0;

  // The kind of the entry at `path` itself (lstat): a symbolic link is kLink whatever it points
  // to. A missing entry (or a missing folder on the way) is success with kMissing.
  virtual FsStatus KindOf(std::string_view path, EntryKind* kind) = 0;

  // Opens a regular file for reading. A symbolic link as the last component is not followed but
  // refused ("... is a symbolic link"), and a FIFO is never waited on; the file is checked on the
  // open descriptor ("... is not a regular file" for a FIFO, device, socket or folder), so the file
  // checked is the file read.
  virtual FsStatus OpenRegularFile(std::string_view path, std::unique_ptr<RegularFile>* file) = 0;

  // Creates the folder `relative` ("\" or "/" separated, no "." or ".." component) and its
  // missing parents below the existing folder `root`. `root` is used as found; below it nothing is
  // followed: a symbolic link where a folder belongs is removed (with a warning in the log) and a
  // folder made in its place; any other entry that is not a folder fails. Each component that does
  // not exist as written takes an entry of another letter case, as ResolvePath does.
  virtual FsStatus CreateFolderInTree(std::string_view root, std::string_view relative) = 0;

  // Replaces the file `relative` below `root` as WriteFile does: its folders are reached (and
  // made) as CreateFolderInTree does, the content goes to a new temporary file in that folder,
  // which is then renamed over the file's name, so that a symbolic link of that name is replaced
  // and never written through. `mode` is kKeepMode (the bits of the regular file replaced) or
  // permission bits applied exactly. On failure the file is unchanged.
  virtual FsStatus WriteFileInTree(std::string_view root, std::string_view relative,
                                   std::string_view contents, int mode) = 0;

  // The whole content of a file.
  virtual FsStatus ReadFile(std::string_view path, std::string* contents) = 0;

  // Up to `length` bytes of a file from `offset` (fewer where the file ends), so that a large
  // file is read one stretch at a time.
  virtual FsStatus ReadFileRange(std::string_view path, uint64_t offset, size_t length,
                                 std::string* contents) = 0;

  // Reads the whole of a file the system trusts: opened without following a symbolic link and
  // checked on the open descriptor (a regular file of the user's, within `rule`), so that the file
  // checked is the file read. The path is used as given, without ResolvePath: the system names its
  // private files itself. On any refusal `file->refusal` says why and the status fails with a
  // text that names the path.
  virtual FsStatus ReadPrivateFile(std::string_view path, const PrivateFileRule& rule,
                                   PrivateFile* file) = 0;

  // Creates a file that must not exist yet with the whole `contents` and flushes it to disk.
  // `mode` is kKeepMode or permission bits applied exactly (whatever the umask). A failure may
  // leave a partial file behind; WriteFile removes it.
  virtual FsStatus WriteNewFile(std::string_view path, std::string_view contents, int mode) = 0;

  // Appends `contents` to a file (created when missing, 0600: what the system appends to is a log
  // or a record of the user's) in one write under an exclusive flock, so that lines of several
  // processes never interleave. An existing file open to group or others is closed to its owner
  // first (CloseOpenFileToOwner, private_file.h).
  virtual FsStatus AppendFile(std::string_view path, std::string_view contents) = 0;

  virtual FsStatus DeleteFile(std::string_view path) = 0;

  // Renames a file or folder; an existing file at `to` is replaced atomically.
  virtual FsStatus RenameFile(std::string_view from, std::string_view to) = 0;

  // Creates a folder and any missing parents; an existing folder is success.
  virtual FsStatus CreateFolder(std::string_view path) = 0;

  // Removes a folder that is empty.
  virtual FsStatus RemoveFolder(std::string_view path) = 0;

  // Sets the permission bits of a file or folder exactly (chmod), e.g. 0700 for a private folder.
  virtual FsStatus SetPermissions(std::string_view path, int mode) = 0;

  // The entries of a folder without "." and "..", in byte order of their names.
  virtual FsStatus ListFolder(std::string_view path, std::vector<FolderEntry>* entries) = 0;

  virtual FsStatus FileSize(std::string_view path, uint64_t* size) = 0;
  virtual FsStatus ModificationTime(std::string_view path,
                                    std::chrono::system_clock::time_point* time) = 0;

  // Replaces the whole content of a file atomically: the content goes to a new temporary file in
  // the same folder, which is then renamed over the file. Readers see the old or the new content,
  // never a part; on any failure the file is unchanged and the temporary file is removed.
  // `mode` is kKeepMode or permission bits applied exactly.
  FsStatus WriteFile(std::string_view path, std::string_view contents, int mode = kKeepMode);
};

// The real file system of the process; lives as long as the process.
QVP_API FileSystem& DefaultFileSystem();

// Passes every call to `target`, which must outlive it. Tests derive from it and override the
// calls they want to fail.
class QVP_API ForwardingFileSystem : public FileSystem {
 public:
  explicit ForwardingFileSystem(FileSystem& target) : target_(target) {}

  bool Exists(std::string_view path) override { return target_.Exists(path); }
  bool IsFolder(std::string_view path) override { return target_.IsFolder(path); }
  FsStatus KindOf(std::string_view path, EntryKind* kind) override {
    return target_.KindOf(path, kind);
  }
  FsStatus OpenRegularFile(std::string_view path, std::unique_ptr<RegularFile>* file) override {
    return target_.OpenRegularFile(path, file);
  }
  FsStatus CreateFolderInTree(std::string_view root, std::string_view relative) override {
    return target_.CreateFolderInTree(root, relative);
  }
  FsStatus WriteFileInTree(std::string_view root, std::string_view relative,
                           std::string_view contents, int mode) override {
    return target_.WriteFileInTree(root, relative, contents, mode);
  }
  FsStatus ReadFile(std::string_view path, std::string* contents) override {
    return target_.ReadFile(path, contents);
  }
  FsStatus ReadFileRange(std::string_view path, uint64_t offset, size_t length,
                         std::string* contents) override {
    return target_.ReadFileRange(path, offset, length, contents);
  }
  FsStatus ReadPrivateFile(std::string_view path, const PrivateFileRule& rule,
                           PrivateFile* file) override {
    return target_.ReadPrivateFile(path, rule, file);
  }
  FsStatus WriteNewFile(std::string_view path, std::string_view contents, int mode) override {
    return target_.WriteNewFile(path, contents, mode);
  }
  FsStatus AppendFile(std::string_view path, std::string_view contents) override {
    return target_.AppendFile(path, contents);
  }
  FsStatus DeleteFile(std::string_view path) override { return target_.DeleteFile(path); }
  FsStatus RenameFile(std::string_view from, std::string_view to) override {
    return target_.RenameFile(from, to);
  }
  FsStatus CreateFolder(std::string_view path) override { return target_.CreateFolder(path); }
  FsStatus RemoveFolder(std::string_view path) override { return target_.RemoveFolder(path); }
  FsStatus SetPermissions(std::string_view path, int mode) override {
    return target_.SetPermissions(path, mode);
  }
  FsStatus ListFolder(std::string_view path, std::vector<FolderEntry>* entries) override {
    return target_.ListFolder(path, entries);
  }
  FsStatus FileSize(std::string_view path, uint64_t* size) override {
    return target_.FileSize(path, size);
  }
  FsStatus ModificationTime(std::string_view path,
                            std::chrono::system_clock::time_point* time) override {
    return target_.ModificationTime(path, time);
  }

  FileSystem& target() { return target_; }

 private:
  FileSystem& target_;
};

}  // namespace platform
