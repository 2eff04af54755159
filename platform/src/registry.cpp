// Root keys, statuses, values, the open-key class and the process's registry.
#include "qvplatform/registry.h"

#include <charconv>

#include "qvplatform/ascii.h"
#include "qvplatform/process_seam.h"

namespace platform {
namespace {

// Turns root keys and statuses into text and back, builds registry values, and implements the key
// handle through which callers reach a registry. A RegKey holds no system resource: it keeps a
// registry pointer, a root and a path, and passes them on with each operation. Open or Create must
// fill it first, because its operations answer kInvalidArgument while is_open() is false.
// ProcessRegistry picks the registry for the process, either an installed replacement or one
// FileRegistry made on demand.
struct RootKeyRow {
  RegRoot root;
  std::string_view name;
  std::string_view short_name;
};

constexpr RootKeyRow kRootKeys[] = {
    {kHKeyLocalMachine, "HKEY_LOCAL_MACHINE", "HKLM"},
    {kHKeyCurrentUser, "HKEY_CURRENT_USER", "HKCU"},
};

struct StatusRow {
  RegStatus status;
  std::string_view text;
};

constexpr StatusRow kStatusTexts[] = {
    {RegStatus::kOk, "ok"},
    {RegStatus::kNotFound, "not found"},
    {RegStatus::kInvalidArgument, "invalid argument"},
    {RegStatus::kTypeMismatch, "value has another type"},
    {RegStatus::kAccessDenied, "registry file or folder ignored: not safe to use"},
    {RegStatus::kIoError, "registry file could not be read or written"},
};

ProcessSeam<Registry> g_replacement;

}  // namespace

// Writes the root as "0x" and eight lowercase hex digits. A root of 0x1 gives one digit, so seven
// zeros go in front: "0x00000001".
std::string FormatRootKey(RegRoot root) {
  char digits[8];
  std::string out = "0x";
  const auto result = std::to_chars(digits, digits + sizeof digits, root, 16);
  out.append(8 - static_cast<size_t>(result.ptr - digits), '0');
  out.append(digits, result.ptr);
  return out;
}

std::string_view RootKeyName(RegRoot root) {
  for (const RootKeyRow& row : kRootKeys) {
    if (row.root == root) return row.name;
  }
  return {};
}

// Accepts the long name, the short name or the FormatRootKey form, ignoring ASCII case. The number
// needs its leading zeros, as it is compared as text. *root is left alone when nothing matches.
bool ParseRootKey(std::string_view text, RegRoot* root) {
  for (const RootKeyRow& row : kRootKeys) {
    if (AsciiEqualNoCase(text, row.name) || AsciiEqualNoCase(text, row.short_name) ||
        AsciiEqualNoCase(text, FormatRootKey(row.root))) {
      *root = row.root;
      return true;
    }
  }
  return false;
}

std::string_view RegStatusText(RegStatus status) {
  for (const StatusRow& row : kStatusTexts) {
    if (row.status == status) return row.text;
  }
  return "unknown status";
}

RegValue RegValue::Sz(std::string_view name, std::string_view text) {
  RegValue value;
  value.name = name;
  value.type = RegType::kSz;
  value.text = text;
  return value;
}

RegValue RegValue::Dword(std::string_view name, uint32_t number) {
  RegValue value;
  value.name = name;
  value.type = RegType::kDword;
  value.dword = number;
  return value;
}

std::string RegValue::ToText() const {
  if (type == RegType::kSz) return text;
  // The number is shown as signed, so 4294967295 becomes "-1".
  return std::to_string(static_cast<int32_t>(dword));
}

Registry::~Registry() = default;

// The replacement is looked up on every call, so a reference obtained earlier does not follow a
// later change. The default folder is worked out once, when the file registry is first needed;
// later changes to the environment do not move it.
Registry& ProcessRegistry() {
  if (Registry* replacement = g_replacement.Installed()) return *replacement;
  // Made once and never destroyed, so that code running at exit can still read settings.
  static FileRegistry* const file_registry = new FileRegistry(DefaultRegistryDir());
  return *file_registry;
}

Registry* SetProcessRegistry(Registry* registry) { return g_replacement.Install(registry); }

// Checks that the key exists and, only on kOk, fills *key. The handle keeps a pointer to registry,
// which must therefore outlive it.
RegStatus RegKey::Open(RegRoot root, std::string_view path, RegKey* key, Registry& registry) {
  const RegStatus status = registry.KeyExists(root, path);
  if (status == RegStatus::kOk) *key = RegKey(&registry, root, std::string(path));
  return status;
}

RegStatus RegKey::Create(RegRoot root, std::string_view path, RegKey* key, Registry& registry) {
  const RegStatus status = registry.CreateKey(root, path);
  if (status == RegStatus::kOk) *key = RegKey(&registry, root, std::string(path));
  return status;
}

// Joins with exactly one backslash: "A" and "B" give "A\B", and so do "A\" and "B". Under a root
// key, whose path is empty, the name stands alone without a leading backslash.
std::string RegKey::SubPath(std::string_view name) const {
  if (path_.empty()) return std::string(name);
  std::string path = path_;
  if (path.back() != '\\') path.push_back('\\');
  path.append(name);
  return path;
}

RegStatus RegKey::OpenSubKey(std::string_view name, RegKey* key) const {
  if (!is_open()) return RegStatus::kInvalidArgument;
  // Uses this key's own registry, not the process's current one, so a subkey stays with its parent
  // after a replacement. The new path is built before *key is assigned, so key may point to this
  // object.
  return Open(root_, SubPath(name), key, *registry_);
}

RegStatus RegKey::CreateSubKey(std::string_view name, RegKey* key) const {
  if (!is_open()) return RegStatus::kInvalidArgument;
  return Create(root_, SubPath(name), key, *registry_);
}

RegStatus RegKey::SubKeyNames(std::vector<std::string>* names) const {
  if (!is_open()) return RegStatus::kInvalidArgument;
  return registry_->EnumSubKeys(root_, path_, names);
}

RegStatus RegKey::Values(std::vector<RegValue>* values) const {
  if (!is_open()) return RegStatus::kInvalidArgument;
  return registry_->EnumValues(root_, path_, values);
}

RegStatus RegKey::Read(std::string_view name, RegValue* value) const {
  if (!is_open()) return RegStatus::kInvalidArgument;
  return registry_->QueryValue(root_, path_, name, value);
}

// A value of another type is reported, not converted, and *text changes only on kOk.
RegStatus RegKey::ReadString(std::string_view name, std::string* text) const {
  RegValue value;
  const RegStatus status = Read(name, &value);
  if (status != RegStatus::kOk) return status;
  if (value.type != RegType::kSz) return RegStatus::kTypeMismatch;
  *text = std::move(value.text);
  return RegStatus::kOk;
}

RegStatus RegKey::ReadDword(std::string_view name, uint32_t* number) const {
  RegValue value;
  const RegStatus status = Read(name, &value);
  if (status != RegStatus::kOk) return status;
  if (value.type != RegType::kDword) return RegStatus::kTypeMismatch;
  *number = value.dword;
  return RegStatus::kOk;
}

RegStatus RegKey::WriteString(std::string_view name, std::string_view text) const {
  if (!is_open()) return RegStatus::kInvalidArgument;
  return registry_->SetValue(root_, path_, RegValue::Sz(name, text));
}

RegStatus RegKey::WriteDword(std::string_view name, uint32_t number) const {
  if (!is_open()) return RegStatus::kInvalidArgument;
  return registry_->SetValue(root_, path_, RegValue::Dword(name, number));
}

RegStatus RegKey::DeleteValue(std::string_view name) const {
  if (!is_open()) return RegStatus::kInvalidArgument;
  return registry_->DeleteValue(root_, path_, name);
}

RegStatus RegKey::DeleteSubKey(std::string_view name) const {
  if (!is_open()) return RegStatus::kInvalidArgument;
  // With an empty name SubPath would yield this key's own path, not that of a subkey.
  if (name.empty()) return RegStatus::kInvalidArgument;
  return registry_->DeleteKey(root_, SubPath(name));
}

}  // namespace platform
