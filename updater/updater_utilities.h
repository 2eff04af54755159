// The small routines that QVAs's other units share: text conversion between UTF-16 and 8-bit text,
// the location and version of the running program, whole-file reading and writing, folder tests,
// the product's common data folder, a case-insensitive name comparison and the MD5 digest as text.
// QVAs's Base64 encoding (the text and one terminating zero byte) is the framework's QVAsBase64.
//
// None of them raises or shows anything: failure is a false or empty result. Files go through
// the platform's file-system seam, passed in so that tests can inject faults. Stateless; any
// thread.
#pragma once

#include <string>
#include <string_view>

#include "qvplatform/file_system.h"

namespace updater {

// UTF-16 to the active ANSI code page and back.
std::string WideToAnsi(std::u16string_view text);
std::u16string AnsiToWide(std::string_view text);

// The running executable's folder (with its closing "/") and file name.
struct ModuleLocation {
  std::string folder;
  std::string fileName;
};
ModuleLocation GetModuleLocation();

// The product version of a program file's version resource (its ".qvversion" section) as
// "a.b.c.d"; empty when the file has none.
std::string ProductVersionOf(const std::string& path,
                             platform::FileSystem& fs = platform::DefaultFileSystem());
// The running executable's product version ("1.0.0.0" for QVAs).
std::string GetOwnProductVersion();

// The whole file. In a text mode (a mode without "b") a file holding a CR LF pair counts as
// unreadable, as a read in the C library's text mode of the Windows design gives fewer bytes than
// the file's length there; QVAs reads only Base64 text that way.
bool ReadWholeFile(platform::FileSystem& fs, const std::string& path, std::string_view mode,
                   std::string* text);
// Replaces the file's whole content (created when missing); true when all of it was written.
bool WriteWholeFile(platform::FileSystem& fs, const std::string& path, std::string_view text);

bool PathExists(platform::FileSystem& fs, const std::string& path);
bool CreateFolder(platform::FileSystem& fs, const std::string& path);

// The product's folder in the data shared by the user's programs, "ZRT/Quayview/" under
// $XDG_DATA_HOME (else $HOME/.local/share), created when missing; empty when there is no such
// base folder or it cannot be made.
std::string GetCommonProductFolder(platform::FileSystem& fs = platform::DefaultFileSystem());

// Equality after lower-casing ASCII letters (never the process locale).
bool SameNameNoCase(std::string_view a, std::string_view b);

// The MD5 digest of the bytes as 32 lower-case hexadecimal digits.
std::string MD5Hex(std::string_view text);
// The SHA-256 digest of the bytes as 64 lower-case hexadecimal digits.
std::string Sha256Hex(std::string_view bytes);

}  // namespace updater
