// FileRegistry: the hives of one folder, their cache, the file lock and the atomic replacement.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "qvplatform/ascii.h"
#include "qvplatform/file_system.h"
#include "qvplatform/log.h"
#include "qvplatform/registry.h"
#include "qvplatform/unique_fd.h"
#include "registry_hive.h"
#include "untrusted_reason.h"

namespace platform {

using registry_internal::Hive;
using registry_internal::KeyPath;
using registry_internal::ParseKeyPath;
using registry_internal::StoredKey;

namespace {

// A registry file larger than this is taken as damaged and ignored.
constexpr off_t kMaxFileBytes = 64 * 1024 * 1024;

// What FileSystem::WriteFile puts in the name of its temporary file, after "." and the file's
// name: ".machine.reg.tmp-<pid>-<n>".
constexpr std::string_view kTemporaryMark = ".tmp-";

// The local time as "yyyymmdd-hhmmss".
std::string LocalTimeStamp() {
  const time_t now = ::time(nullptr);
  struct tm local {};
  ::localtime_r(&now, &local);
  char text[32];
  const size_t length = strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return std::string(text, length);
}

// "registry: cannot <what> \"<path>\": <cause>", in the platform's one form of file errors.
std::string ErrnoNote(std::string_view what, const std::string& path, int error) {
  return "registry: " + ErrnoStatus(what, path, error).error();
}

// Error lines gathered while the registry's mutex is held and written after it is released, so
// that the log sink (a callback) never runs under the lock.
class Notes {
 public:
  Notes() = default;
  Notes(const Notes&) = delete;
  Notes& operator=(const Notes&) = delete;
  ~Notes() {
    for (const std::string& line : lines_) {
      try {
        LogError(line);
      } catch (...) {
      }
    }
  }
  void Add(std::string line) { lines_.push_back(std::move(line)); }

 private:
  std::vector<std::string> lines_;
};

// What identifies one version of a file: a rename gives a new inode, an edit in place a new size
// or times.
struct FileStamp {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  timespec changed{};

  static FileStamp Of(const struct stat& st) {
    FileStamp stamp;
    stamp.exists = true;
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    stamp.size = st.st_size;
    stamp.modified = st.st_mtim;
    stamp.changed = st.st_ctim;
    return stamp;
  }
  bool operator==(const FileStamp& o) const {
    return exists == o.exists && device == o.device && inode == o.inode && size == o.size &&
           modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec &&
           changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
  }
};

// Only the user (or root) may be able to write what the registry trusts.
bool OthersCanWrite(const struct stat& st) {
  return !UntrustedReason(st.st_uid, st.st_mode, geteuid()).empty();
}

// What the registry trusts of a file: the user's or root's, that no one else may write, of a
// registry file's size.
constexpr PrivateFileRule kRegistryFileRule{
    .root_may_own = true,
    .refused_mode_bits = S_IWGRP | S_IWOTH,
    .max_size = static_cast<uint64_t>(kMaxFileBytes),
};

// Creates folder and its missing parents, each 0700.
bool MakeFolders(const std::string& folder) {
  for (size_t slash = folder.find('/', 1); slash != std::string::npos;
       slash = folder.find('/', slash + 1)) {
    const std::string part = folder.substr(0, slash);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
}

// An exclusive flock held for the lifetime of the object.
class FileLock {
 public:
  explicit FileLock(const std::string& path)
      : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600)) {
    if (fd_.get() < 0) return;
    int result;
    do {
      result = ::flock(fd_.get(), LOCK_EX);
    } while (result != 0 && errno == EINTR);
    locked_ = result == 0;
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  // The lock goes with the descriptor's close.
  bool locked() const { return locked_; }

 private:
  UniqueFd fd_;
  bool locked_ = false;
};

// What a read needs of the disk: the folder's state and the file's identity. A read takes it
// before the registry's mutex, so that threads reading at once do not wait for one another's
// system calls (what the mutex guards is the cache, which the look only is compared with).
struct DiskLook {
  int folder_error = 0;  // 0, or the errno of the folder's stat()
  struct stat folder {};
  bool folder_open_to_others = false;
  FileStamp file;  // not `exists` when the file's lstat() failed
};

// The file of one root key and what the registry knows of it.
struct HiveFile {
  explicit HiveFile(std::string file_name) : name(std::move(file_name)) {}

  std::string name;  // "machine.reg" or "user.reg"
  bool cached = false;
  FileStamp stamp;
  Hive hive;
  std::string last_problem;  // the refusal logged last, so that a lasting one is logged once
};

// The file as read from disk.
struct LoadedFile {
  RegStatus status = RegStatus::kOk;  // kOk (also for a missing file), kAccessDenied, kIoError
  FileStamp stamp;
  Hive hive;
  std::string raw;  // the bytes read
  bool damaged = false;
};

}  // namespace

struct FileRegistry::State {
  explicit State(FileSystem& file_system) : files(file_system) {}

  FileSystem& files;   // reads and replaces the files; the folder is checked here directly
  std::string folder;  // with a closing "/"
  std::mutex mutex;    // guards both hives and their files' use by this object
  HiveFile machine{"machine.reg"};
  HiveFile user{"user.reg"};

  HiveFile* FileOf(RegRoot root) {
    if (root == kHKeyLocalMachine) return &machine;
    if (root == kHKeyCurrentUser) return &user;
    return nullptr;
  }

  void Refuse(HiveFile& file, std::string problem, Notes& notes) {
    if (problem != file.last_problem) notes.Add(problem);
    file.last_problem = std::move(problem);
  }

  // The folder and the file as they are now. Reads only what never changes of the registry
  // object (the folder's and the file's names): it needs no lock.
  DiskLook Look(const HiveFile& file) const {
    DiskLook look;
    if (folder.empty()) return look;
    if (::stat(folder.c_str(), &look.folder) != 0) {
      look.folder_error = errno;
      return look;
    }
    look.folder_open_to_others = OthersCanWrite(look.folder);
    struct stat st;
    if (::lstat((folder + file.name).c_str(), &st) == 0) look.file = FileStamp::Of(st);
    return look;
  }

  // kOk when the folder exists and is safe, kNotFound when missing, else kAccessDenied (noted).
  RegStatus CheckFolder(HiveFile& file, Notes& notes) { return CheckFolder(file, notes, Look(file)); }
  RegStatus CheckFolder(HiveFile& file, Notes& notes, const DiskLook& look) {
    if (folder.empty()) {
      Refuse(file, "registry: no registry folder (set QVSDK_REGISTRY_DIR or HOME)", notes);
      return RegStatus::kAccessDenied;
    }
    const struct stat& st = look.folder;
    if (look.folder_error != 0) {
      if (look.folder_error == ENOENT) return RegStatus::kNotFound;
      Refuse(file, ErrnoNote("cannot examine the folder", folder, look.folder_error), notes);
      return RegStatus::kAccessDenied;
    }
    if (!S_ISDIR(st.st_mode)) {
      Refuse(file, "registry: " + folder + " is not a folder; registry ignored", notes);
      return RegStatus::kAccessDenied;
    }
    if (look.folder_open_to_others) {
      Refuse(file,
             "registry: folder " + folder + " " +
                 UntrustedReason(st.st_uid, st.st_mode, geteuid()) + "; registry ignored",
             notes);
      return RegStatus::kAccessDenied;
    }
    return RegStatus::kOk;
  }

  // Reads the file from disk, whatever the cache holds.
  LoadedFile Load(HiveFile& file, Notes& notes) {
    LoadedFile loaded;
    const std::string path = folder + file.name;
    PrivateFile read;
    (void)files.ReadPrivateFile(path, kRegistryFileRule, &read);
    if (read.refusal == PrivateFileRefusal::kCannotOpen) {
      const int error = read.error;
      if (error == ENOENT) return loaded;  // no file yet: an empty hive
      Refuse(file, ErrnoNote("cannot open", path, error) + "; ignored", notes);
      // ELOOP: the file is a symbolic link, which could point anywhere.
      loaded.status = error == ELOOP ? RegStatus::kAccessDenied : RegStatus::kIoError;
      return loaded;
    }
    if (read.refusal == PrivateFileRefusal::kCannotInspect ||
        read.refusal == PrivateFileRefusal::kNotRegular) {
      Refuse(file, "registry: " + path + " is not a regular file; ignored", notes);
      loaded.status = RegStatus::kAccessDenied;
      return loaded;
    }
    const struct stat& st = read.info;
    loaded.stamp = FileStamp::Of(st);
    if (read.refusal == PrivateFileRefusal::kForeignOwner ||
        read.refusal == PrivateFileRefusal::kOpenToOthers) {
      std::string reason = UntrustedReason(st.st_uid, st.st_mode, geteuid());
      if (reason.empty()) {  // the file system's own rule refused it
        reason = read.refusal == PrivateFileRefusal::kForeignOwner ? "is owned by another user"
                                                                   : "can be written by others";
      }
      Refuse(file, "registry: file " + path + " " + reason + "; ignored", notes);
      loaded.status = RegStatus::kAccessDenied;
      return loaded;
    }
    if (read.refusal == PrivateFileRefusal::kTooLarge) {
      Refuse(file, "registry: " + path + " is larger than any registry file; ignored", notes);
      loaded.status = RegStatus::kIoError;
      return loaded;
    }
    if (read.refusal != PrivateFileRefusal::kNone) {
      Refuse(file, ErrnoNote("cannot read", path, read.error) + "; ignored", notes);
      loaded.status = RegStatus::kIoError;
      return loaded;
    }
    loaded.raw = std::move(read.contents);
    std::vector<std::string> errors;
    loaded.hive = Hive::Parse(loaded.raw, &errors);
    loaded.damaged = !errors.empty();
    // The damage of the version that is cached was reported when it was read.
    if (!file.cached || !(file.stamp == loaded.stamp)) {
      for (const std::string& error : errors) notes.Add("registry: " + path + " " + error);
    }
    file.last_problem.clear();
    return loaded;
  }

  // Removes the temporary files that writers of the file killed mid-write left behind. Every
  // writer of the file writes its temporary file under the file lock, which the caller holds, so
  // any temporary file of the file that is there now is stale.
  void RemoveStaleTemporaries(const HiveFile& file, Notes& notes) {
    std::vector<FolderEntry> entries;
    if (!files.ListFolder(folder, &entries).ok()) return;
    // ".machine.reg.tmp-...", and ".machine.reg.damaged-....tmp-..." of a damaged copy.
    const std::string prefix = "." + file.name;
    for (const FolderEntry& entry : entries) {
      if (entry.is_folder || entry.name.compare(0, prefix.size(), prefix) != 0 ||
          entry.name.compare(prefix.size(), 1, ".") != 0 ||
          entry.name.find(kTemporaryMark, prefix.size()) == std::string::npos) {
        continue;
      }
      const FsStatus status = files.DeleteFile(folder + entry.name);
      notes.Add(status.ok() ? "registry: removed " + folder + entry.name +
                                  ", left behind by an interrupted write"
                            : "registry: " + status.error());
    }
  }

  // "<file>.damaged-<yyyymmdd-hhmmss>", with "-2", "-3"... when a copy of that second exists, so
  // that every damaged version is kept.
  std::string DamagedCopyName(const HiveFile& file) {
    const std::string base = file.name + ".damaged-" + LocalTimeStamp();
    std::string name = base;
    for (int n = 2; files.Exists(folder + name); ++n) name = base + "-" + std::to_string(n);
    return name;
  }

  // Replaces a file of the folder atomically, 0600 (see FileSystem::WriteFile).
  bool Replace(const std::string& name, std::string_view data, Notes& notes) {
    const FsStatus status = files.WriteFile(folder + name, data, 0600);
    if (!status.ok()) notes.Add("registry: " + status.error());
    return status.ok();
  }

  void Remember(HiveFile& file, const FileStamp& stamp, Hive hive) {
    file.cached = true;
    file.stamp = stamp;
    file.hive = std::move(hive);
  }

  // Brings the cache of the file up to date for a read, after the disk as `look` saw it. A file
  // or folder that is ignored reads as an empty hive.
  const Hive& Current(HiveFile& file, Notes& notes) { return Current(file, notes, Look(file)); }
  const Hive& Current(HiveFile& file, Notes& notes, const DiskLook& look) {
    const RegStatus folder_status = CheckFolder(file, notes, look);
    if (folder_status != RegStatus::kOk) {
      // Not cached: the file must be read again once the folder is there or safe.
      file.cached = false;
      file.hive = Hive{};
      if (folder_status == RegStatus::kNotFound) file.last_problem.clear();
      return file.hive;
    }
    const FileStamp& now = look.file;
    if (file.cached && now == file.stamp) return file.hive;
    if (!now.exists) {
      file.last_problem.clear();
      Remember(file, now, Hive{});
      return file.hive;
    }
    LoadedFile loaded = Load(file, notes);
    Remember(file, loaded.status == RegStatus::kOk ? loaded.stamp : now,
             loaded.status == RegStatus::kOk ? std::move(loaded.hive) : Hive{});
    return file.hive;
  }

  // Runs edit on a fresh copy of the file's hive under the file lock and writes the result when
  // edit reports a change. edit: RegStatus(Hive&, bool* changed).
  template <typename Edit>
  RegStatus Change(HiveFile& file, Notes& notes, Edit edit) {
    RegStatus folder_status = CheckFolder(file, notes);
    if (folder_status == RegStatus::kNotFound) {
      if (!MakeFolders(folder)) {
        notes.Add(ErrnoNote("cannot create the folder", folder, errno));
        return RegStatus::kIoError;
      }
      folder_status = CheckFolder(file, notes);
    }
    if (folder_status != RegStatus::kOk) return RegStatus::kAccessDenied;

    const std::string path = folder + file.name;
    FileLock lock(path + ".lock");
    if (!lock.locked()) {
      notes.Add(ErrnoNote("cannot lock", path + ".lock", errno));
      return RegStatus::kIoError;
    }
    RemoveStaleTemporaries(file, notes);
    LoadedFile loaded = Load(file, notes);
    if (loaded.status != RegStatus::kOk) return loaded.status;
    bool changed = false;
    const RegStatus status = edit(loaded.hive, &changed);
    if (status != RegStatus::kOk || !changed) {
      Remember(file, loaded.stamp, std::move(loaded.hive));
      return status;
    }
    const std::string text = loaded.hive.Serialize();
    if (text.size() > static_cast<size_t>(kMaxFileBytes)) {
      // Every later read would refuse such a file, and with it every value the file holds.
      notes.Add("registry: the change would make " + path + " larger than " +
                std::to_string(kMaxFileBytes) + " bytes; refused");
      return RegStatus::kInvalidArgument;
    }
    if (loaded.damaged) {
      // Lines that could not be read are dropped by the rewrite; keep the old bytes for a human.
      const std::string copy = DamagedCopyName(file);
      if (!Replace(copy, loaded.raw, notes)) return RegStatus::kIoError;
      notes.Add("registry: the damaged content of " + path + " is kept in " + folder + copy);
    }
    if (!Replace(file.name, text, notes)) {
      file.cached = false;
      return RegStatus::kIoError;
    }
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) {
      Remember(file, FileStamp::Of(st), std::move(loaded.hive));
    } else {
      file.cached = false;
    }
    return RegStatus::kOk;
  }

  // The shape every operation shares: check the arguments, take the mutex, run body, and log the
  // notes after the mutex is released. No exception leaves the registry.
  template <typename Body>
  RegStatus Run(RegRoot root, std::string_view path, Body body) {
    Notes notes;
    try {
      HiveFile* file = FileOf(root);
      KeyPath key;
      if (file == nullptr || !ParseKeyPath(path, &key)) return RegStatus::kInvalidArgument;
      std::lock_guard<std::mutex> lock(mutex);
      return body(*file, key, notes);
    } catch (const std::exception& e) {
      notes.Add(std::string("registry: ") + e.what());
    } catch (...) {
      notes.Add("registry: unexpected failure");
    }
    return RegStatus::kIoError;
  }

  // Run for an operation that only reads: body(hive, key) gets the file's current hive, brought
  // up to date after a look at the disk taken before the mutex.
  template <typename Body>
  RegStatus Read(RegRoot root, std::string_view path, Body body) {
    HiveFile* file = FileOf(root);
    const DiskLook look = file != nullptr ? Look(*file) : DiskLook();
    return Run(root, path, [&](HiveFile& hive_file, const KeyPath& key, Notes& notes) {
      return body(Current(hive_file, notes, look), key);
    });
  }
};

FileRegistry::FileRegistry(std::string folder, FileSystem& file_system)
    : state_(new State(file_system)) {
  if (!folder.empty() && folder.back() != '/') folder.push_back('/');
  state_->folder = std::move(folder);
}

FileRegistry::~FileRegistry() { delete state_; }

const std::string& FileRegistry::folder() const { return state_->folder; }

RegStatus FileRegistry::KeyExists(RegRoot root, std::string_view path) {
  return state_->Read(root, path, [&](const Hive& hive, const KeyPath& key) {
    return hive.KeyExists(key) ? RegStatus::kOk : RegStatus::kNotFound;
  });
}

RegStatus FileRegistry::CreateKey(RegRoot root, std::string_view path) {
  return state_->Run(root, path, [&](HiveFile& file, const KeyPath& key, Notes& notes) {
    if (state_->Current(file, notes).KeyExists(key)) return RegStatus::kOk;
    return state_->Change(file, notes, [&](Hive& hive, bool* changed) {
      *changed = hive.CreateKey(key);
      return RegStatus::kOk;
    });
  });
}

RegStatus FileRegistry::EnumSubKeys(RegRoot root, std::string_view path,
                                    std::vector<std::string>* names) {
  return state_->Read(root, path, [&](const Hive& hive, const KeyPath& key) {
    if (!hive.KeyExists(key)) return RegStatus::kNotFound;
    *names = hive.SubKeyNames(key);
    return RegStatus::kOk;
  });
}

RegStatus FileRegistry::EnumValues(RegRoot root, std::string_view path,
                                   std::vector<RegValue>* values) {
  return state_->Read(root, path, [&](const Hive& hive, const KeyPath& key) {
    if (!hive.KeyExists(key)) return RegStatus::kNotFound;
    const StoredKey* stored = hive.Find(key);
    *values = stored == nullptr ? std::vector<RegValue>() : stored->values;
    return RegStatus::kOk;
  });
}

RegStatus FileRegistry::QueryValue(RegRoot root, std::string_view path, std::string_view name,
                                   RegValue* value) {
  return state_->Read(root, path, [&](const Hive& hive, const KeyPath& key) {
    const StoredKey* stored = hive.Find(key);
    if (stored == nullptr) return RegStatus::kNotFound;
    for (const RegValue& candidate : stored->values) {
      if (AsciiEqualNoCase(candidate.name, name)) {
        *value = candidate;
        return RegStatus::kOk;
      }
    }
    return RegStatus::kNotFound;
  });
}

RegStatus FileRegistry::SetValue(RegRoot root, std::string_view path, const RegValue& value) {
  return state_->Run(root, path, [&](HiveFile& file, const KeyPath& key, Notes& notes) {
    return state_->Change(file, notes, [&](Hive& hive, bool* changed) {
      *changed = hive.SetValue(key, value);
      return RegStatus::kOk;
    });
  });
}

RegStatus FileRegistry::DeleteValue(RegRoot root, std::string_view path, std::string_view name) {
  return state_->Run(root, path, [&](HiveFile& file, const KeyPath& key, Notes& notes) {
    if (state_->Current(file, notes).Find(key) == nullptr) return RegStatus::kNotFound;
    return state_->Change(file, notes, [&](Hive& hive, bool* changed) {
      *changed = hive.DeleteValue(key, name);
      return *changed ? RegStatus::kOk : RegStatus::kNotFound;
    });
  });
}

RegStatus FileRegistry::DeleteKey(RegRoot root, std::string_view path) {
  return state_->Run(root, path, [&](HiveFile& file, const KeyPath& key, Notes& notes) {
    if (key.names.empty()) return RegStatus::kInvalidArgument;
    if (!state_->Current(file, notes).KeyExists(key)) return RegStatus::kNotFound;
    return state_->Change(file, notes, [&](Hive& hive, bool* changed) {
      *changed = hive.DeleteKey(key);
      return *changed ? RegStatus::kOk : RegStatus::kNotFound;
    });
  });
}

}  // namespace platform
