/*
 * Remembers values between runs by rewriting a small encoded text. CheckMarker picks the path,
 * builds the wanted entry, decodes the file and lets MergeMarkerEntry compare and edit the text in
 * memory; the edit reaches the file just when writing was asked for. The result tells what was
 * there before the call, so a call that stores a new entry still returns false.
 */
#include "updater/marker_file.h"

#include "framework/types/base64.h"

namespace updater {
namespace {

constexpr char kMarkerFileName[] = "QVAs.ini";

// The text up to its first zero byte.
std::string_view UpToZero(std::string_view text) { return text.substr(0, text.find('\0')); }

}  // namespace

std::string MarkerFilePath(UpdaterHost& host, std::string_view callerName) {
  if (SameNameNoCase(callerName, kManagerProgramName)) {
    return host.Program().folder + "../SysData/" + kMarkerFileName;
  }
  const std::string common = host.CommonProductFolder();
  return common.empty() ? std::string() : common + "SysData/" + kMarkerFileName;
}

bool MergeMarkerEntry(std::string& content, std::string_view key, std::string_view entry) {
  const size_t start = content.find(key);
  if (start == std::string::npos) {
    content.append(entry);
    return false;
  }
  const size_t end = content.find(';', start);
  if (end == std::string::npos) {
    // "date:1" becomes "date:2;date:1": the new entry stands first, so the next search for the key
    // finds it.
    content.insert(start, entry);
    return false;
  }
  // In "date:1;md5:a;" the key "date:" gives start 0 and end 6, so seven characters are compared
  // and "md5:a;" is left alone.
  const std::string_view existing = std::string_view(content).substr(start, end + 1 - start);
  if (UpToZero(existing) == UpToZero(entry)) return true;
  content.replace(start, end + 1 - start, entry);
  return false;
}

bool CheckMarker(UpdaterHost& host, bool write, std::string_view text,
                 std::string_view callerName) {
  const std::string path = MarkerFilePath(host, callerName);
  const bool isDate = text == kDateKey;
  const std::string key = isDate ? kDateKey : kDigestKey;
  const std::string entry = key + (isDate ? host.GetShortDateText() : MD5Hex(text)) + ";";
  platform::FileSystem& fs = host.Files();
  std::string encoded;
  if (path.empty() || !ReadWholeFile(fs, path, "r", &encoded)) {
    if (write && !path.empty()) WriteWholeFile(fs, path, QVAsBase64::Encode(entry));
    return false;
  }
  std::string content = Base64::Decode(encoded);
  if (MergeMarkerEntry(content, key, entry)) return true;
  if (write) WriteWholeFile(fs, path, QVAsBase64::Encode(content));
  return false;
}

}  // namespace updater
