// The marker file "QVAs.ini": what carries over from one run of QVAs to the next. Its whole
// content is one line of QVAs's Base64 (the text and one zero byte, QVAsBase64); decoded it holds
// entries of a key, a value and ";":
//   "date:" + the day of the last finished update check (UpdaterHost::GetShortDateText) + ";"
//   "md5:" + MD5Hex of the change text of the last report the bank accepted + ";"
// A new value replaces its key's entry where it stands, a new key is appended. Every write
// encodes the whole decoded content again with one more zero byte, so zero bytes gather between
// and after the entries; readers find entries by key and skip them.
//
// Place, by the caller name (compared without regard to case): for "QVSdkManager.exe" the
// SysData folder beside QVAs's folder ("<QVAs folder>../SysData/QVAs.ini"); for any other name,
// and none, "SysData/QVAs.ini" in the product's common data folder. Missing SysData folders are
// not created: the marker then never sticks, and every run checks again.
//
// Two QVAs processes may share the file without a lock; the last writer wins.
#pragma once

#include <string>
#include <string_view>

#include "updater/updater_host.h"

namespace updater {

inline constexpr char kManagerProgramName[] = "QVSdkManager.exe";
inline constexpr char kFullClientProgramName[] = "Quayview.exe";
inline constexpr char kDateKey[] = "date:";
inline constexpr char kDigestKey[] = "md5:";

// The marker file's path for the caller name; empty when the common data folder is unknown.
std::string MarkerFilePath(UpdaterHost& host, std::string_view callerName);

// True when the content's entry for the key equals the entry (compared up to a zero byte).
// Otherwise the content is changed to hold the entry: appended when the key is absent, put in
// place of the old entry (the key up to the first ";" after it), or inserted before the key when
// no ";" follows it; false.
bool MergeMarkerEntry(std::string& content, std::string_view key, std::string_view entry);

// Whether the marker file already holds the entry for the text: the text "date:" stands for
// today's date entry, any other text for the "md5:" entry of its digest. With write, an entry
// that was not there is stored (a file that cannot be read is replaced by the entry alone).
bool CheckMarker(UpdaterHost& host, bool write, std::string_view text, std::string_view callerName);

}  // namespace updater
