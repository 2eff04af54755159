// The login's renewal of the bank's listed files: UpdateProfile fetches the current download list
// DCCFGFILE/FILESTOBEDOWNLOADED.TXT, fetches again every listed file whose revision mark changed
// since the stored list (entries new to the list are fetched on first use instead), stores them
// and the new list enciphered under the property folder, and records the digests of the fetched
// files in FILESSIGN.TXT (SignFiles).
//
// A list value is the host folder, "+" and the revision mark. A key or host folder with an unsafe
// segment (listed_file_paths.h) is left out and logged; every listed file is stored where the
// engine reads it (ListedKeyLocalPath). List and digest writes are atomic.
//
// Failures return false with the text: "[GetFile]" + host name + " error:" + QVCom's text,
// "[UpdateProfile]" + the step's text, "[SignFiles]" + the step's text.
// Threads: the login's thread, while no request runs.
#pragma once

#include <string>
#include <vector>

bool GetFile(const std::vector<std::string>& names, std::vector<std::string>& contents,
             std::string& error);
bool SignFiles(const std::vector<std::string>& names, const std::vector<std::string>& contents,
               std::string& error);
bool UpdateProfile(std::string& error);
