// The resource databases and the active charset. Every text the framework shows or reports
// (messages, texts of other languages, request and field definitions) comes from five SQLite
// files in the installation's "SysData\" folder. This unit binds SQLite, finds the folder, opens
// the files, hands out one connection per thread and file, decides the active charset (936
// simplified Chinese, 950 traditional Chinese, 437 English) and keeps the languages' names.
//
// The set-up runs lazily, on the first look-up of any thread: the installation folder and the
// Language come from the application key "SOFTWARE\ZRT\" + application + "\Application" under
// HKEY_LOCAL_MACHINE (the application name from the store's "SYS:BASE:APPNAM", read at each use);
// the SQLite library from the root folder of the install layout ("SYS:LOCALFILE:ROOTDIR") + "Bin\".
//
// The system only reads resource.db, resource.cli, resource.vcl and resource.fld: they are opened
// read-only and immutable, and a missing one is not created. resource.svr, which it writes, is
// opened read-write and created when missing.
//
// Failures of the set-up: TException "Load sqlite3.dll failed!"; GeneralException "找不到数据库"
// (no installation folder) or "路径有错" (a file cannot be opened, a read-only one missing among
// them), texts in code page 936; after any failure everything is reset and the next look-up tries
// the set-up again. Look-ups never raise for missing data.
//
// Threads: the set-up and the reset are serialised; the data folder, the charset and the
// language names are guarded. Each thread owns its connections: only that thread uses and closes
// them. A reset makes every thread's connections stale; each thread closes its own at its next
// GetResourceDatabase (the calling thread at once), and a thread's connections close when the
// thread ends. A connection handed out stays valid on its thread until that thread's next
// GetResourceDatabase after a reset.
#pragma once

#include <cstdint>
#include <string>

struct sqlite3;

inline constexpr int kCharsetSimplified = 936;
inline constexpr int kCharsetTraditional = 950;
inline constexpr int kCharsetEnglish = 437;

inline constexpr char kResourceDb[] = "resource.db";
inline constexpr char kResourceCli[] = "resource.cli";
inline constexpr char kResourceSvr[] = "resource.svr";
inline constexpr char kResourceVcl[] = "resource.vcl";
inline constexpr char kResourceFld[] = "resource.fld";

// The set-up; returns at once when a charset is set. Raises as described above.
void InitResourceDatabases();
// Charset -1, data folder and language names emptied, every connection made stale (the calling
// thread's closed at once).
void ResetResourceDatabases();
// InstallPath of the application key + "SysData\", or empty when InstallPath is empty.
std::string GetResourceDataFolder();
// "SOFTWARE\ZRT\" + the application name + "\Application".
std::string GetApplicationKey();
// The calling thread's connection to a file of the data folder, opened on first use; null when
// no data folder is set or the file cannot be opened.
sqlite3* GetResourceDatabase(const std::string& fileName);
// 0 found, 1 null pointer, 2 Language empty, 3 no statement, 4 bind failed, 5 no row. *charset
// becomes 936 first, then the charset of the row whose name is Language; a row whose charset is
// not positive counts as 936.
int LoadCurrentCharset(int32_t* charset);
// 0 loaded (also an empty table), 3 the table cannot be read.
int LoadLanguageNames();
// Runs the set-up; -1 when no data folder is set, else the current charset.
int ReadCurrentCharset();
// The name of the language of charset written in the language of inCharset; empty when unknown.
std::string LookupLanguageName(int charset, int inCharset);

// The facade the other subsystems call.
// ReadCurrentCharset; a negative value raises TException "Get current charset failed.".
int GetCurrentCharset();
std::string GetLanguageName(int charset, int inCharset);
int CurrentCharset();
std::string LanguageName(int charset, int inCharset);
// The current language's name written in itself.
std::string CurrentLanguageName();
// The current language's name in English ("Simplified Chinese", "Traditional Chinese",
// "English"), by which the install layout picks the help files.
std::string CurrentLanguageEnglishName();
