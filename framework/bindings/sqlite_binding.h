// The SQLite binding: SQLite is not linked but loaded at run time ("sqlite3.dll", which the
// platform's module loader maps to the installation's libsqlite3.so or, failing that, the
// system's libsqlite3.so.0) and bound by name. Twenty-one functions are looked up; the wrappers
// below call the ones the system uses. sqlite3_key and sqlite3_rekey (the encryption extension) are
// looked up and never called, and a library without them works the same.
//
// Texts: on the system's side 8-bit text in the active ANSI code page, on SQLite's side UTF-8.
// SQL texts and bound texts are converted to UTF-8 on the way in; column texts and column names
// are converted back on the way out.
//
// Failures: LoadSqliteLibrary throws TException "Load sqlite3.dll failed!". A wrapper whose
// function is not bound (not loaded yet, or missing from the library) throws TException
// "<function name> function haven't init". SQLite's own result codes pass through unchanged.
//
// Threads: loading is serialised and may be repeated from any thread (a second load returns at
// once); the function table is read without a lock afterwards. Connections and statements belong
// to their callers and follow SQLite's threading rules. The library stays loaded until the
// process ends.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "framework/types/qv_string.h"

struct sqlite3;
struct sqlite3_stmt;

// SQLite's result codes and column types the callers test.
inline constexpr int kSqliteOk = 0;
inline constexpr int kSqliteRow = 100;
inline constexpr int kSqliteDone = 101;
inline constexpr int kSqliteNull = 5;

// Loads the library from path (Windows or Linux form, mapped by the module loader) and binds the
// functions; true. Returns true at once when the library is already bound.
bool LoadSqliteLibrary(const QVString& path);

// The connection to fileName, or null when SQLite cannot open it (a connection SQLite hands back
// with its error is closed here). The file name is an 8-bit path in Windows or Linux form; it is
// resolved through the platform's path rules ("\" as "/", letter case matched) and handed to
// SQLite as bytes, since Linux file names are bytes. A missing file is created.
sqlite3* SqliteOpen(const QVString& fileName);
// The connection to fileName (resolved as above) opened read-only and immutable, for a file that
// no one writes while it is open: SQLite then takes no file lock and never looks for changes, so a
// statement opens no read transaction on the file. Such connections to one file share one page
// cache and schema (SQLite's shared cache): every thread and module keeps connections of its own
// to the resource files, and a cache of each connection's own cost the manager some 400 KB a
// session. Null when the file cannot be opened; a missing file is not created, and an empty name
// opens nothing.
sqlite3* SqliteOpenReadOnly(const QVString& fileName);
void SqliteClose(sqlite3* db);
int SqlitePrepare(sqlite3* db, const QVString& sql, sqlite3_stmt** stmtOut);
void SqliteFinalize(sqlite3_stmt* stmt);
int SqliteStep(sqlite3_stmt* stmt);
int SqliteBindInt(sqlite3_stmt* stmt, int index, int value);
// The text is converted to UTF-8 (from code page 936 with fromGbk, else from the active ANSI code
// page) and always bound as a copy SQLite keeps; the copy flag is accepted for the callers' sake.
int SqliteBindText(sqlite3_stmt* stmt, int index, const QVString& text, bool fromGbk,
                   bool copy = true);
int SqliteColumnInt(sqlite3_stmt* stmt, int column);
// The column's text in the active ANSI code page; the empty text for NULL.
QVString SqliteColumnText(sqlite3_stmt* stmt, int column);
// The column's text as SQLite stores it (UTF-8); the empty text for NULL.
std::string SqliteColumnUtf8(sqlite3_stmt* stmt, int column);
int SqliteColumnType(sqlite3_stmt* stmt, int column);
// The column's name in the active ANSI code page; the empty text when SQLite gives none.
QVString SqliteColumnName(sqlite3_stmt* stmt, int column);
// SQLite's UTF-8 text of the connection's last error, owned by SQLite.
const char* SqliteErrorMessage(sqlite3* db);

// out := text in UTF-8, read as code page 936 (fromGbk) or the active ANSI code page. text and
// out may be the same object.
void AnsiToUtf8Text(const QVString& text, QVString& out, bool fromGbk);
// out := UTF-8 text in the active ANSI code page. text and out may be the same object.
void Utf8ToAnsiText(const QVString& text, QVString& out);

// Tests only: binds the functions from lookup (a name to its address, null for a function the
// stand-in library lacks) in place of a loaded library, or, with an empty lookup, forgets every
// binding so that the binding is "not loaded" again.
void BindSqliteForTesting(const std::function<void*(const char* name)>& lookup);
