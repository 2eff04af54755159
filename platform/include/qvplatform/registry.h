// The registry of the system: a Windows-like store of keys and typed values, kept in two text
// files of a private folder.
//
// Roots are Windows' predefined handle values: HKEY_LOCAL_MACHINE (0x80000002, file
// "machine.reg") and HKEY_CURRENT_USER (0x80000001, file "user.reg"). The folder is
// $QVSDK_REGISTRY_DIR, else ${XDG_CONFIG_HOME:-~/.config}/qvsdk/ (created 0700, files 0600).
// A folder or file that someone other than the user (or root) can write, and a symbolic link in
// place of a file, are ignored with a logged error (once while they stay so): they read as empty
// and are never written (kAccessDenied).
//
// File format (UTF-8 or any 8-bit text; bytes are kept as they are):
//
//   [SOFTWARE\ZRT\QvSdk\Application]
//   InstallPath=sz:/opt/qvsdk/
//   Build=dword:42
//   @=sz:the key's default value
//
// - One section per key, the full key path between "[" and the last "]" of the line (so a "]"
//   inside a key name is kept); blanks after that "]" are allowed. A key also exists when only
//   its sub-keys have sections. Every line that begins with "[" ends the section before it: one
//   that is no readable header (no closing "]", a malformed key path) is a damaged line, and the
//   values under it belong to no key. A UTF-8 byte-order mark at the start of the file is skipped.
// - One line per value: escaped name, "=", type "sz" or "dword", ":", data. A dword is written in
//   unsigned decimal. In sz data and in names "\" is "\\", CR is "\r", LF is "\n" and a zero byte
//   is "\x00". A name additionally writes "=" as "\x3D", and a leading "[", ";" or "#" as "\xHH"
//   so that no value line can look like a section or a comment. The default value of a key (the
//   empty name) is written "@"; a value really named "@" is written "\x40".
// - Empty lines and lines starting with ";" or "#" are ignored. A damaged line (no "=", an unknown
//   type, a bad escape or number, a value outside any section) is skipped with a logged error;
//   before such a file is rewritten, its old content is kept as "<file>.damaged-<yyyymmdd-hhmmss>"
//   (local time; "-2", "-3"... added when a copy of that second exists), one copy per damage.
// - A file is at most 64 MiB: a larger one is ignored when read (kIoError on a write), and a
//   write that would make the file larger is refused with kInvalidArgument, the file unchanged.
// - Key paths are compared case-insensitively (ASCII letters only) per component, value names
//   likewise; both keep the case in which they were first written. A key path is a list of
//   non-empty names separated by "\" (one leading or trailing "\" is tolerated); a path holding a
//   CR, LF or zero byte is refused with kInvalidArgument. The empty path is the root itself.
//
// Writes take an exclusive flock on "<file>.lock", re-read the file, change it and replace it
// atomically (FileSystem::WriteFile: temporary file in the same folder, then rename), so two
// processes never lose each other's writes and a reader never sees a half-written file. A
// temporary file of the file found under the lock was left by a writer killed mid-write and is
// removed. Reads use a
// cache per registry object that is refreshed when the file's inode, size, mtime or ctime change.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "qvplatform/api.h"
#include "qvplatform/file_system.h"

namespace platform {

// A root key, as the 32-bit value of Windows' predefined handle.
using RegRoot = uint32_t;
inline constexpr RegRoot kHKeyCurrentUser = 0x80000001u;
inline constexpr RegRoot kHKeyLocalMachine = 0x80000002u;

// "0x80000002": the form in which a text shows a root key.
QVP_API std::string FormatRootKey(RegRoot root);
// "HKEY_LOCAL_MACHINE" or "HKEY_CURRENT_USER"; empty for any other value.
QVP_API std::string_view RootKeyName(RegRoot root);
// Accepts the names above, "HKLM", "HKCU" (any letter case) and the "0x8000000N" form of a known
// root. Returns false (leaving *root alone) for anything else.
QVP_API bool ParseRootKey(std::string_view text, RegRoot* root);

enum class RegStatus {
  kOk,
  kNotFound,         // no such key or value
  kInvalidArgument,  // unknown root, malformed key path
  kTypeMismatch,     // the value exists with another type
  kAccessDenied,     // the folder or file is ignored: another user owns it, others can write it,
                     // or it is not a plain folder or file (its refusal is logged)
  kIoError,          // the file could not be read, locked or replaced
};
QVP_API std::string_view RegStatusText(RegStatus status);

enum class RegType : uint8_t { kSz, kDword };

// One value of a key. `text` holds the data of kSz, `dword` the data of kDword.
struct QVP_API RegValue {
  std::string name;
  RegType type = RegType::kSz;
  std::string text;
  uint32_t dword = 0;

  static RegValue Sz(std::string_view name, std::string_view text);
  static RegValue Dword(std::string_view name, uint32_t value);
  // The data as text: sz as stored, dword as signed decimal (0xFFFFFFFF gives "-1"), the way the
  // system's map-reading helpers show registry values.
  std::string ToText() const;

  bool operator==(const RegValue& other) const = default;
};

// The registry seam. The process has one (ProcessRegistry); tests replace it with
// SetProcessRegistry. Implementations are thread-safe. Values are enumerated in the order they
// were first written; sub-key names in byte order of their folded form.
class QVP_API Registry {
 public:
  virtual ~Registry();

  // kOk when the key exists, else kNotFound.
  virtual RegStatus KeyExists(RegRoot root, std::string_view path) = 0;
  // Creates the key and its missing parents; kOk also when it existed.
  virtual RegStatus CreateKey(RegRoot root, std::string_view path) = 0;
  // The names of the direct sub-keys, in their stored case.
  virtual RegStatus EnumSubKeys(RegRoot root, std::string_view path,
                                std::vector<std::string>* names) = 0;
  virtual RegStatus EnumValues(RegRoot root, std::string_view path,
                               std::vector<RegValue>* values) = 0;
  // kNotFound when the key or the value is absent.
  virtual RegStatus QueryValue(RegRoot root, std::string_view path, std::string_view name,
                               RegValue* value) = 0;
  // Writes the value (name as given in value.name), creating the key when it is missing. An
  // existing value of that name keeps the case of its name and takes the new type and data.
  virtual RegStatus SetValue(RegRoot root, std::string_view path, const RegValue& value) = 0;
  virtual RegStatus DeleteValue(RegRoot root, std::string_view path, std::string_view name) = 0;
  // Deletes the key with all its sub-keys; its parent stays. The root itself cannot be deleted.
  virtual RegStatus DeleteKey(RegRoot root, std::string_view path) = 0;
};

// The registry kept in machine.reg and user.reg of one folder.
class QVP_API FileRegistry final : public Registry {
 public:
  // folder: where the files live (created 0700 on the first write). A closing "/" is optional.
  // file_system: replaces the files (FileSystem::WriteFile); a test passes a forwarding wrapper
  // to make a write fail. It must outlive the registry. Reading, the permission checks and the
  // lock use the system directly, since they need the opened file's owner, mode and identity.
  explicit FileRegistry(std::string folder, FileSystem& file_system = DefaultFileSystem());
  ~FileRegistry() override;
  FileRegistry(const FileRegistry&) = delete;
  FileRegistry& operator=(const FileRegistry&) = delete;

  // The folder with a closing "/".
  const std::string& folder() const;

  RegStatus KeyExists(RegRoot root, std::string_view path) override;
  RegStatus CreateKey(RegRoot root, std::string_view path) override;
  RegStatus EnumSubKeys(RegRoot root, std::string_view path,
                        std::vector<std::string>* names) override;
  RegStatus EnumValues(RegRoot root, std::string_view path, std::vector<RegValue>* values) override;
  RegStatus QueryValue(RegRoot root, std::string_view path, std::string_view name,
                       RegValue* value) override;
  RegStatus SetValue(RegRoot root, std::string_view path, const RegValue& value) override;
  RegStatus DeleteValue(RegRoot root, std::string_view path, std::string_view name) override;
  RegStatus DeleteKey(RegRoot root, std::string_view path) override;

 private:
  struct State;
  State* state_;
};

// The registry folder of this process, with a closing "/": $QVSDK_REGISTRY_DIR (made absolute
// against the current folder when relative), else $XDG_CONFIG_HOME/qvsdk/ when that is an
// absolute path, else $HOME/.config/qvsdk/ (the password database's home when HOME is unset).
// Read from the environment at each call; empty when no folder can be found.
QVP_API std::string DefaultRegistryDir();

// The registry of the process: the installed replacement, else a FileRegistry on
// DefaultRegistryDir() made at the first call (the environment is read once, then).
QVP_API Registry& ProcessRegistry();
// Installs a replacement (not owned; it must outlive its installation) and returns the previous
// replacement; nullptr restores the file registry. Meant for tests and for a program that
// chooses its registry at start.
QVP_API Registry* SetProcessRegistry(Registry* registry);

// An open key, the C++ shape of a Win32 HKEY: a root and a key path on a registry. Opening checks
// that the key exists; when another thread or process deletes it later, reads report kNotFound
// and a write creates it again. Copyable; holds no system resource. Calls on a key that is not
// open give kInvalidArgument.
class QVP_API RegKey {
 public:
  RegKey() = default;

  // RegOpenKeyEx: kOk and *key set when the key exists; otherwise *key is left alone.
  static RegStatus Open(RegRoot root, std::string_view path, RegKey* key,
                        Registry& registry = ProcessRegistry());
  // RegCreateKey: creates the key when missing.
  static RegStatus Create(RegRoot root, std::string_view path, RegKey* key,
                          Registry& registry = ProcessRegistry());

  bool is_open() const { return registry_ != nullptr; }
  RegRoot root() const { return root_; }
  const std::string& path() const { return path_; }

  RegStatus OpenSubKey(std::string_view name, RegKey* key) const;
  RegStatus CreateSubKey(std::string_view name, RegKey* key) const;
  RegStatus SubKeyNames(std::vector<std::string>* names) const;
  RegStatus Values(std::vector<RegValue>* values) const;
  RegStatus Read(std::string_view name, RegValue* value) const;
  // kTypeMismatch when the value has the other type.
  RegStatus ReadString(std::string_view name, std::string* text) const;
  RegStatus ReadDword(std::string_view name, uint32_t* value) const;
  RegStatus WriteString(std::string_view name, std::string_view text) const;
  RegStatus WriteDword(std::string_view name, uint32_t value) const;
  RegStatus DeleteValue(std::string_view name) const;
  // Deletes the named sub-key with everything below it.
  RegStatus DeleteSubKey(std::string_view name) const;

 private:
  RegKey(Registry* registry, RegRoot root, std::string path)
      : registry_(registry), root_(root), path_(std::move(path)) {}
  std::string SubPath(std::string_view name) const;

  Registry* registry_ = nullptr;
  RegRoot root_ = 0;
  std::string path_;
};

}  // namespace platform
