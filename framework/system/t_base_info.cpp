/*
 * Gives the module's base settings typed access to the global store, mostly as one store call per
 * accessor. Init writes its defaults through the same setters, so a default and a later value take
 * the same form. Two settings need more: the application name is also kept in the object, for Init
 * to write again, and the server time difference is stored both as a number and as text, of which
 * the text is read back.
 */
#include "framework/system/t_base_info.h"

#include <charconv>
#include <mutex>

#include "framework/bindings/gdm.h"
#include "framework/system/format_settings.h"
#include "framework/types/str_util.h"
#include "framework/types/system_helpers.h"

namespace keys = base_info_keys;

namespace {

constexpr char kDefaultVersion[] = "4.0.0.0";
// Must stay in lower case, because ConnTypeOf compares it with the lower-cased name.
constexpr char kConnTypePrefix[] = "qvsdk";

// The store keeps bools as one byte, 0 or 1.
char StoreBool(bool value) { return value ? 1 : 0; }

bool IsWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Signed decimal number at the start of text (after white space); 0 without digits.
int64_t LeadingNumber(const std::string& text) {
  // std::from_chars takes neither leading white space nor a plus sign, so both are skipped here; a
  // minus sign is left to it. " +42ms" gives 42.
  size_t position = 0;
  while (position < text.size() && IsWhiteSpace(text[position])) ++position;
  if (position < text.size() && text[position] == '+') ++position;
  int64_t value = 0;
  const char* first = text.data() + position;
  const std::from_chars_result result = std::from_chars(first, text.data() + text.size(), value);
  return result.ec == std::errc() ? value : 0;
}

}  // namespace

TBaseInfo::TBaseInfo() {
  // The flag is shared by all objects. If setting the formats throws, it stays unset and the next
  // construction tries again.
  static std::once_flag formatsFixed;
  std::call_once(formatsFixed, [] { SetFormatSettings(SystemFormatSettings()); });
}

TBaseInfo::~TBaseInfo() = default;

int32_t TBaseInfo::ConnTypeOf(const std::string& appName) {
  // Only a match at position 0 counts: "QVSDK_Pay" gives 1, "MyQvsdk" gives 0.
  return StrUtil::Find(StrUtil::LowerCase(appName), kConnTypePrefix) == 0 ? 1 : 0;
}

// Needs SetAppName first, as the connection type and the stored name come from the kept copy. The
// global key, idle time and certificate system get no default here; SysInfo::Init writes them
// later.
void TBaseInfo::Init() {
  SetVersion(kDefaultVersion);
  SetOSVersion(GetWinVersion());
  SetSymKey("");
  SetProgType(1);
  SetConnType(ConnTypeOf(appName_));
  SetHMap(0);
  SetICCardDriver(false);
  SetShowTip(true);
  SetShowGuide(true);
  SetSimulateTab(false);
  SetFlatButton(true);
  SetShowNotice(true);
  SetRelease(true);
  SetAlign(1);
  SetServerTimeDifferent(0);
  GDM::SetString(keys::kAppName, appName_);
}

void TBaseInfo::SetAppName(const std::string& name) {
  appName_ = name;
  GDM::SetString(keys::kAppName, name);
}

std::string TBaseInfo::GetAppName() const { return GDM::GetString(keys::kAppName); }
void TBaseInfo::SetVersion(const std::string& version) { GDM::SetString(keys::kVersion, version); }
std::string TBaseInfo::GetVersion() const { return GDM::GetString(keys::kVersion); }
void TBaseInfo::SetOSVersion(int32_t version) { GDM::SetInt(keys::kOSVersion, version); }
void TBaseInfo::SetSymKey(const std::string& key) { GDM::SetString(keys::kSymKey, key); }
void TBaseInfo::SetGlobalKey(const std::string& key) { GDM::SetString(keys::kGlobalKey, key); }
void TBaseInfo::SetProgType(int32_t type) { GDM::SetInt(keys::kProgType, type); }
void TBaseInfo::SetConnType(int32_t type) { GDM::SetInt(keys::kConnType, type); }
int32_t TBaseInfo::GetConnType() const { return GDM::GetInt(keys::kConnType); }
void TBaseInfo::SetHMap(uint64_t handle) { GDM::SetHandle(keys::kHMap, handle); }
void TBaseInfo::SetIdleTime(int32_t milliseconds) { GDM::SetInt(keys::kIdleTime, milliseconds); }
void TBaseInfo::SetCertSystem(int32_t system) { GDM::SetInt(keys::kCertSystem, system); }
void TBaseInfo::SetICCardDriver(bool value) { GDM::SetBool(keys::kICCardDriver, StoreBool(value)); }
void TBaseInfo::SetShowTip(bool value) { GDM::SetBool(keys::kShowTip, StoreBool(value)); }
void TBaseInfo::SetShowGuide(bool value) { GDM::SetBool(keys::kShowGuide, StoreBool(value)); }
void TBaseInfo::SetSimulateTab(bool value) { GDM::SetBool(keys::kSimulateTab, StoreBool(value)); }
bool TBaseInfo::GetSimulateTab() const { return GDM::GetBool(keys::kSimulateTab) != 0; }
void TBaseInfo::SetFlatButton(bool value) { GDM::SetBool(keys::kFlatButton, StoreBool(value)); }
void TBaseInfo::SetShowNotice(bool value) { GDM::SetBool(keys::kShowNotice, StoreBool(value)); }
void TBaseInfo::SetRelease(bool value) { GDM::SetBool(keys::kRelease, StoreBool(value)); }
void TBaseInfo::SetAlign(int32_t align) { GDM::SetInt(keys::kAlign, align); }
int32_t TBaseInfo::GetAlign() const { return GDM::GetInt(keys::kAlign); }

void TBaseInfo::SetServerTimeDifferent(int64_t difference) {
  // The longest 64-bit value takes 20 characters with its sign, so the conversion always fits. No
  // terminator is written, hence the string ends at result.ptr.
  char text[24];
  const std::to_chars_result result = std::to_chars(text, text + sizeof text, difference);
  // The long slot holds just the low 32 bits: 4294967297 is stored as 1 there, while the text slot
  // keeps the whole number.
  GDM::SetLong(keys::kServerTimeDifferent,
               static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(difference))));
  GDM::SetString(keys::kServerTimeDifferent, std::string(text, result.ptr));
}

int64_t TBaseInfo::GetServerTimeDifferent() const {
  return LeadingNumber(GDM::GetString(keys::kServerTimeDifferent));
}

TSysDateTime TBaseInfo::GetServerTime() const {
  TSysDateTime time;
  time.SetTimeDifference(GetServerTimeDifferent());
  return time;
}
