/*
 * Builds the fixed texts of the form base and picks the address of the developer guide. The
 * address passes through one filter, DevelopGuideAddressFrom, whether it comes from the bank's
 * tables or from a caller's text, and what the filter refuses becomes the built-in address.
 */
#include "forms/form_base_texts.h"

#include "framework/system/t_sys_property.h"
#include "framework/types/qv_string.h"
#include "framework/types/str_util.h"
#include "framework/types/t_exception.h"
#include "qvplatform/ascii.h"

namespace forms {

// External linkage comes from the extern declaration in the header; without that include a
// namespace-level const would be local to this file.
const char kBuiltInDevelopGuideUrl[] = "https://bank.example/QuayView/DevelopGuide/index.html";

namespace {

constexpr size_t kSuffixDigits = 6;

bool IsWebAddress(const std::string& address) {
  for (const char* scheme : {"https://", "http://"}) {
    const std::string_view prefix(scheme);
    if (address.size() > prefix.size() &&
        platform::AsciiCompareNoCase(std::string_view(address).substr(0, prefix.size()), prefix) ==
            0) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::string HelpContextCaptionSuffix(int helpContext) {
  if (helpContext == 0) return std::string();
  const std::string digits = StrUtil::ToString(helpContext);
  // The length counts a minus sign too: 1234567 gives " (123456)", -12345 gives " (-12345)", and
  // 12345 falls through to plain "12345".
  if (digits.size() >= kSuffixDigits) return " (" + digits.substr(0, kSuffixDigits) + ")";
  return digits;
}

std::string DevelopGuideAddressFrom(const std::string& configured) {
  const std::string address = QVString(configured).Trim();
  return IsWebAddress(address) ? address : std::string(kBuiltInDevelopGuideUrl);
}

std::string DevelopGuideAddress(TSysProperty* tables) {
  if (tables == nullptr) return kBuiltInDevelopGuideUrl;
  try {
    return DevelopGuideAddressFrom(tables->GetSysParamByKey("QVSDK", "DevelopGuideURL"));
  } catch (const TException&) {
    // Only TException is turned into the default; other exception types leave the function.
    return kBuiltInDevelopGuideUrl;
  }
}

std::string PropertyFailureLine(const std::string& controlName, const std::string& property) {
  return "Control " + controlName + " property " + property + " set failed.";
}

std::string LocalisationReport(const std::string& appName, const std::string& className,
                               const QVStringVector& errors) {
  std::string report =
      appName + "::" + className + "::FormCreate::SetComponentsStrings() failed with message:\r\n";
  for (const QVString& line : errors) report += line + "\r\n";
  report += "\r\nPlease use Vocabench to collect the string resources!";
  return report;
}

}  // namespace forms
