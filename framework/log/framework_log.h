// The framework log: one file of lines, each the Base64 text of one entry, enciphered with the
// log password when one is set, ended by CR LF. The plain entry is
//
//   "[" local time "%Y:%m:%d: %H:%M:%S" "]" "[" ID "]" level tag ("[INFO]", "[ERROR]") text
//
// with no other separators. Nothing of the configuration is kept here: every entry reads the
// fields LOGPATH, MAXSIZE, ID and PASSWORD of the store property "SYS:BASE:LOGCFG" afresh
// (through ModuleStoreAccess). Before each entry the file is cut back when it is larger than
// MAXSIZE (decimal, or hexadecimal after "0x"); an empty, non-numeric or zero MAXSIZE means the
// default of 2000000 bytes.
//
// The enciphering is the log's cipher keyed by PASSWORD: the module installs the crypto binding's
// symmetric cipher (mode 513, through g_QVCrypt) at its start (framework/system/framework_seams.h).
// With a password set but no cipher installed, or no binding yet, the entry is dropped rather than
// written in the clear. The password is never written anywhere.
//
// Threads and processes: log calls come from any thread of the modules that carry the framework.
// A mutex of the module serialises them, and every append and trim holds an flock on the file, so
// entries of several modules and processes never interleave; each entry is one write. No log call
// ever raises or reports a failure: a missing configuration, an unreachable path or any other
// failure drops the entry silently.
#pragma once

#include <string>

// The store property of the log's configuration, which the system information writes at start-up.
inline constexpr char kFrameworkLogConfigKey[] = "SYS:BASE:LOGCFG";

void LogInfo(std::string text);
void LogError(std::string text);
// LogError of "[" tag "]" text: the text comes first in the argument list, the tag second.
void LogErrorTagged(std::string text, std::string tag);
void LogInfoTagged(std::string text, std::string tag);
// The text checks' error lines (text/error_log_seam.h), which the module installs at its start:
// LogError, or LogErrorTagged when the tag is not empty.
void LogErrorLine(const std::string& text, const std::string& tag);

// Trims the file, then appends one entry of the text (which carries its level tag in front).
void WriteLogLine(std::string text);
// The line enciphered with PASSWORD, or the line itself when PASSWORD is empty. Raises
// TException when it cannot be enciphered (WriteLogLine then drops the entry).
std::string EncryptLogLine(const std::string& line);

// The log's cipher: the line enciphered with the password, or TException when it cannot be.
// Called from any thread that logs, without the log's lock held, so it must be thread-safe.
using LogLineCipher = std::string (*)(const std::string& line, const std::string& password);
// Installs the cipher (nullptr removes it) and returns the previous one; atomic.
LogLineCipher SetLogLineCipher(LogLineCipher cipher);
// Cuts the file back when it is larger than MAXSIZE.
void TrimLogFile();
// The module's lock needs no set-up; kept for the module start-up that calls it.
void InitLogLock();

// Trace hooks that do nothing in this system.
void TraceFunction(std::string name);
std::string GetTraceText();
