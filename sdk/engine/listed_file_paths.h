// The path rules of the bank's listed files: a list key ("SUB/ABC.DEF.XML") and a host folder
// ("DCCFGFILE") come from the bank and become local paths under the property folder, so every
// segment is checked before it touches the file system. A segment that is empty, "." or "..", or
// holds "\", ":", NUL or a control byte is refused: the joined path always stays under the
// property folder. The refresh that stores a listed file and the engine that reads it use the
// same rule (ListedFileLocalPath), so both name one file.
#pragma once

#include <string>

#include "framework/types/qv_string.h"

// The list name of a key: the part after its last "/", cut before its first ".".
std::string ListNameOfKey(const std::string& key);

// True when the "/"-separated host name (host folder + "/" + key) holds only safe segments.
bool IsSafeHostName(const std::string& hostName, std::string& error);

// The local path of a host name: the property folder followed by the name with every "/" turned
// into a backslash. False, with error "[ListedFile]Refused path " + the name, when a segment is
// unsafe.
bool ListedFileLocalPath(const std::string& propDir, const std::string& hostName,
                         std::string& localPath, std::string& error);

// Creates every missing folder level of the folder part of localPath (up to its last separator)
// below propDir; false with error when one cannot be made.
bool CreateListedFileFolders(const std::string& propDir, const std::string& localPath,
                             std::string& error);

// Saves content encrypted at path through a temporary file and a rename, so that a failed or
// interrupted write leaves the earlier file; false when it could not be saved.
bool SaveEncryptedAtomically(const std::string& path, const std::string& content);
