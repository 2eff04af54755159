// The engine's tables of listed definition files: which request names the bank serves with a
// flow definition file (g_propDefinitionFiles, from DCCFGFILE\FILESTOBEDOWNLOADED.TXT under the
// property folder) and the digest recorded for each (g_propDefinitionDigests, from
// DCCFGFILE\FILESSIGN.TXT), and the fetch of a listed file the first time a request needs it.
//
// Table keys: the list name of a list key (after its last "/", before its first ".") in upper
// case; request names are compared exactly, so a name with a lower-case letter is never listed.
// Keys beginning with "#" are left out; a key whose path is unsafe (listed_file_paths.h) is left
// out and logged.
//
// Threads: the lists are loaded during a login while no request runs; a fetch on demand runs in
// a request and adds a digest through the guarded table, the digest list being rewritten
// atomically by one writer at a time.
#pragma once

#include <string>

#include "framework/types/qv_property.h"

// Raises TException "Read FILESTOBEDOWNLOADED.TXT failed!" or "Read FILESSIGN.TXT failed!".
void LoadDefinitionFileLists();

// True when the name is listed and its file is present or has just been fetched. A listed name
// whose digest is recorded but whose file is missing is fetched again. Raises TException when the
// fetch or a save fails.
bool EnsureDefinitionFile(const std::string& name);

// The local path of the listed file, or the name itself when it is not listed.
std::string GetDefinitionFilePath(const std::string& name);

// The property folder's digest list and download list.
std::string DefinitionListPath(const char* file);
// The local path of a list key: the one rule by which the refresh stores a listed file and the
// engine reads it (the property folder + "DCCFGFILE\" + the key with backslashes). False with
// error when the key is unsafe.
bool ListedKeyLocalPath(const std::string& key, std::string& path, std::string& error);
// Reads and writes of the digest list; the writes are atomic and one at a time in the process.
bool LoadDigestList(QVProperty& digests);
bool SaveDigestList(const QVProperty& digests);
inline constexpr char kDownloadListFile[] = "FILESTOBEDOWNLOADED.TXT";
inline constexpr char kDigestListFile[] = "FILESSIGN.TXT";
inline constexpr char kListedFileFolder[] = "DCCFGFILE";
